// i18nres for C#: P/Invoke declarations for both Windows DLLs, and helpers that copy each
// text out and give it back. Add this file to the project, and ship i18nres.dll and
// libiconv-2.dll of the right size beside the program (see docs/other-languages.md).
// Keys and language names go as UTF-8, as the files hold them, on every platform; folders
// go as UTF-16 to the wide loaders, which name any folder Windows can.
using System;
using System.Runtime.InteropServices;
using System.Text;

static class I18nRes
{
    const string Dll = "i18nres.dll";

    // The 32-bit DLL: stdcall, decorated names.
    static class X86
    {
        [DllImport(Dll, EntryPoint = "_loadI18nResources@4", CharSet = CharSet.Ansi,
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int LoadResourcesAnsi(string directory);

        [DllImport(Dll, EntryPoint = "_loadI18nResource@8", CharSet = CharSet.Ansi,
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int LoadResourceAnsi(string directory, string fileName);

        [DllImport(Dll, EntryPoint = "_loadI18nResourcesW@4", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int LoadResources(string directory);

        [DllImport(Dll, EntryPoint = "_loadI18nResourceW@8", CharSet = CharSet.Unicode,
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int LoadResource(string directory, string fileName);

        [DllImport(Dll, EntryPoint = "_getI18nRes@12", CallingConvention = CallingConvention.StdCall)]
        public static extern int GetRes([MarshalAs(UnmanagedType.LPUTF8Str)] string language,
                                        [MarshalAs(UnmanagedType.LPUTF8Str)] string key,
                                        out IntPtr text);

        [DllImport(Dll, EntryPoint = "_freeI18nRes@4", CallingConvention = CallingConvention.StdCall)]
        public static extern void FreeRes(IntPtr text);

        [DllImport(Dll, EntryPoint = "_clearI18nResources@0",
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int ClearResources();

        [DllImport(Dll, EntryPoint = "_setI18nResEncoding@4",
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int SetEncoding([MarshalAs(UnmanagedType.LPUTF8Str)] string encoding);

        [DllImport(Dll, EntryPoint = "_getI18nResW@12", CallingConvention = CallingConvention.StdCall)]
        public static extern int GetResW([MarshalAs(UnmanagedType.LPUTF8Str)] string language,
                                         [MarshalAs(UnmanagedType.LPUTF8Str)] string key,
                                         out IntPtr text);

        [DllImport(Dll, EntryPoint = "_freeI18nResW@4", CallingConvention = CallingConvention.StdCall)]
        public static extern void FreeResW(IntPtr text);

        [DllImport(Dll, EntryPoint = "_getI18nResVersion@0",
                   CallingConvention = CallingConvention.StdCall)]
        public static extern IntPtr GetVersion();

        [DllImport(Dll, EntryPoint = "_chooseI18nResLanguage@8",
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int ChooseLanguage([MarshalAs(UnmanagedType.LPUTF8Str)] string wanted,
                                                out IntPtr language);

        [DllImport(Dll, EntryPoint = "_getI18nResLanguage@8",
                   CallingConvention = CallingConvention.StdCall)]
        public static extern int GetLanguage(int index, out IntPtr language);
    }

    // The 64-bit DLL: x64's one calling convention, plain names.
    static class X64
    {
        [DllImport(Dll, EntryPoint = "loadI18nResources", CharSet = CharSet.Ansi)]
        public static extern int LoadResourcesAnsi(string directory);

        [DllImport(Dll, EntryPoint = "loadI18nResource", CharSet = CharSet.Ansi)]
        public static extern int LoadResourceAnsi(string directory, string fileName);

        [DllImport(Dll, EntryPoint = "loadI18nResourcesW", CharSet = CharSet.Unicode)]
        public static extern int LoadResources(string directory);

        [DllImport(Dll, EntryPoint = "loadI18nResourceW", CharSet = CharSet.Unicode)]
        public static extern int LoadResource(string directory, string fileName);

        [DllImport(Dll, EntryPoint = "getI18nRes")]
        public static extern int GetRes([MarshalAs(UnmanagedType.LPUTF8Str)] string language,
                                        [MarshalAs(UnmanagedType.LPUTF8Str)] string key,
                                        out IntPtr text);

        [DllImport(Dll, EntryPoint = "freeI18nRes")]
        public static extern void FreeRes(IntPtr text);

        [DllImport(Dll, EntryPoint = "clearI18nResources")]
        public static extern int ClearResources();

        [DllImport(Dll, EntryPoint = "setI18nResEncoding")]
        public static extern int SetEncoding([MarshalAs(UnmanagedType.LPUTF8Str)] string encoding);

        [DllImport(Dll, EntryPoint = "getI18nResW")]
        public static extern int GetResW([MarshalAs(UnmanagedType.LPUTF8Str)] string language,
                                         [MarshalAs(UnmanagedType.LPUTF8Str)] string key,
                                         out IntPtr text);

        [DllImport(Dll, EntryPoint = "freeI18nResW")]
        public static extern void FreeResW(IntPtr text);

        [DllImport(Dll, EntryPoint = "getI18nResVersion")]
        public static extern IntPtr GetVersion();

        [DllImport(Dll, EntryPoint = "chooseI18nResLanguage")]
        public static extern int ChooseLanguage([MarshalAs(UnmanagedType.LPUTF8Str)] string wanted,
                                                out IntPtr language);

        [DllImport(Dll, EntryPoint = "getI18nResLanguage")]
        public static extern int GetLanguage(int index, out IntPtr language);
    }

    static readonly bool Wide = Environment.Is64BitProcess;

    // Every language file of a folder, such as Path.Combine(AppContext.BaseDirectory, "res"):
    // any folder Windows can name, through the wide loader.
    public static int LoadResources(string directory) =>
        Wide ? X64.LoadResources(directory) : X86.LoadResources(directory);

    // One file of the folder, such as "lang_zh_CN.properties".
    public static int LoadResource(string directory, string fileName) =>
        Wide ? X64.LoadResource(directory, fileName) : X86.LoadResource(directory, fileName);

    // The version of the DLL that runs, such as "1.2.0" (static: nothing to give back).
    public static string Version =>
        Marshal.PtrToStringAnsi(Wide ? X64.GetVersion() : X86.GetVersion());

    public static int ClearResources() => Wide ? X64.ClearResources() : X86.ClearResources();

    // The encoding of later loads: "GB2312" (the default), "ANSI" (Windows' own code page),
    // "CP936", "CP950"...; 0 when taken, -1 when not.
    public static int SetEncoding(string encoding) =>
        Wide ? X64.SetEncoding(encoding) : X86.SetEncoding(encoding);

    // The loaded language that best serves wanted ("zh-TW,en", CultureInfo.Name), or with
    // null the user's own languages; "" for the fallback language; null when none serves.
    public static string ChooseLanguage(string wanted)
    {
        IntPtr language;
        if (Wide) X64.ChooseLanguage(wanted, out language); else X86.ChooseLanguage(wanted, out language);
        return TakeUtf8(language);
    }

    // The loaded languages, in byte order, the fallback language as "": for a language menu.
    public static string[] Languages()
    {
        var names = new System.Collections.Generic.List<string>();
        for (int i = 0; ; i++)
        {
            IntPtr language;
            if (Wide) X64.GetLanguage(i, out language); else X86.GetLanguage(i, out language);
            string name = TakeUtf8(language);
            if (name == null) return names.ToArray();
            names.Add(name);
        }
    }

    // The text as the file has it, whatever the encoding, or null: UTF-16, as .NET's own.
    public static string GetString(string language, string key)
    {
        IntPtr text;
        if (Wide) X64.GetResW(language, key, out text); else X86.GetResW(language, key, out text);
        if (text == IntPtr.Zero) return null;
        try
        {
            return Marshal.PtrToStringUni(text);
        }
        finally
        {
            if (Wide) X64.FreeResW(text); else X86.FreeResW(text);
        }
    }

    // The text's bytes (in the chosen encoding, or UTF-8 where it does not convert), or null.
    public static byte[] Get(string language, string key)
    {
        IntPtr text;
        if (Wide) X64.GetRes(language, key, out text); else X86.GetRes(language, key, out text);
        return Take(text);
    }

    // The bytes of a NUL-terminated copy the DLL handed out, which is then given back.
    static byte[] Take(IntPtr text)
    {
        if (text == IntPtr.Zero) return null;
        try
        {
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) length++;
            var bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return bytes;
        }
        finally
        {
            if (Wide) X64.FreeRes(text); else X86.FreeRes(text);
        }
    }

    static string TakeUtf8(IntPtr text)
    {
        byte[] bytes = Take(text);
        return bytes == null ? null : Encoding.UTF8.GetString(bytes);
    }
}
