// Drives the C# binding against the library: one text, as GB2312 bytes; a key beyond ASCII
// in a folder beyond ASCII; the user's language chosen.
using System;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;

static class Program
{
    static int Main(string[] args)
    {
        I18nRes.ClearResources();
        I18nRes.LoadResources(args[0]);
        byte[] ok = I18nRes.Get("zh_CN", "ok");
        byte[] expected = { 0xC8, 0xB7, 0xB6, 0xA8 };  // 确定
        if (ok == null || ok.Length != expected.Length) return 1;
        for (int i = 0; i < ok.Length; i++) if (ok[i] != expected[i]) return 2;
        if (I18nRes.Get("en", "no such key") != null) return 3;
        // The same text in code page 936 (GBK, which holds GB2312), loaded again.
        if (I18nRes.SetEncoding("NO-SUCH-ENCODING") != -1) return 4;
        if (I18nRes.SetEncoding("CP936") != 0) return 5;
        I18nRes.ClearResources();
        I18nRes.LoadResources(args[0]);
        byte[] gbk = I18nRes.Get("zh_CN", "ok");
        I18nRes.SetEncoding("GB2312");
        if (gbk == null || BitConverter.ToString(gbk) != BitConverter.ToString(ok)) return 6;
        // The same text in UTF-16, whatever the encoding.
        if (I18nRes.GetString("zh_CN", "ok") != "\u786E\u5B9A") return 7;
        if (I18nRes.GetString("en", "no such key") != null) return 8;
        // One file alone: its language answers, the others are gone.
        I18nRes.ClearResources();
        if (I18nRes.LoadResource(args[0], "lang_zh_CN.properties") != 0) return 9;
        if (I18nRes.GetString("zh_CN", "ok") != "\u786E\u5B9A") return 10;
        if (!System.Text.RegularExpressions.Regex.IsMatch(I18nRes.Version, @"^\d+\.\d+\.\d+$"))
            return 11;
        // A key beyond ASCII, in UTF-8 as the file holds it, from a folder beyond ASCII.
        string folder = Path.Combine(Path.GetTempPath(), "i18nres-\u7528\u6237-" + Guid.NewGuid());
        Directory.CreateDirectory(folder);
        try
        {
            File.WriteAllText(Path.Combine(folder, "lang_zh_CN.properties"),
                              "#\u83DC\u5355.\u6587\u4EF6=\u6587\u4EF6\n", new System.Text.UTF8Encoding(false));
            File.WriteAllText(Path.Combine(folder, "lang_.properties"), "#a=b\n");
            I18nRes.ClearResources();
            if (I18nRes.LoadResources(folder) != 0) return 12;
            if (I18nRes.GetString("zh_CN", "\u83DC\u5355.\u6587\u4EF6") != "\u6587\u4EF6") return 13;
            if (I18nRes.ChooseLanguage("zh-Hans,en") != "zh_CN") return 14;
            if (I18nRes.ChooseLanguage("ja") != "") return 15;
            if (string.Join(",", I18nRes.Languages()) != ",zh_CN") return 16;
        }
        finally
        {
            Directory.Delete(folder, true);
        }
        // The declarations that take keys and language names take them as UTF-8.
        foreach (MethodInfo method in typeof(I18nRes).GetNestedTypes(BindingFlags.NonPublic)
                     .SelectMany(t => t.GetMethods(BindingFlags.Public | BindingFlags.Static)))
        {
            foreach (ParameterInfo parameter in method.GetParameters())
            {
                if (parameter.ParameterType != typeof(string) || parameter.Name.Contains("irectory") ||
                    parameter.Name == "fileName")
                    continue;
                var marshal = parameter.GetCustomAttribute<MarshalAsAttribute>();
                if (marshal == null || marshal.Value != UnmanagedType.LPUTF8Str)
                {
                    Console.Error.WriteLine(method.Name + "(" + parameter.Name + ") is not UTF-8");
                    return 17;
                }
            }
        }
        Console.WriteLine("C#: " + BitConverter.ToString(ok) + ", version " + I18nRes.Version);
        return 0;
    }
}
