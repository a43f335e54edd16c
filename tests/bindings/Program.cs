// Drives the C# binding against the library: one text, as GB2312 bytes.
using System;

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
        Console.WriteLine("C#: " + BitConverter.ToString(ok) + ", version " + I18nRes.Version);
        return 0;
    }
}
