// Drives the README's C# declarations against the library: one text, as GB2312 bytes.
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
        Console.WriteLine("C#: " + BitConverter.ToString(ok));
        return 0;
    }
}
