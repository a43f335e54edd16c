{ i18nres for Delphi and Free Pascal: the functions of both Windows DLLs. Add this unit to
  the project, and ship i18nres.dll and libiconv-2.dll of the right size beside the program
  (see docs/other-languages.md). Free each text with the free function of its call.
  Keys and language names are UTF-8, as the files hold them: pass
  PAnsiChar(UTF8String(Key)). Folders go as PWideChar to the wide loaders, which name any
  folder Windows can. }
unit I18nRes;

interface

{$ifdef CPU64}
{ The 64-bit DLL: x64's one calling convention, plain names. }
function loadI18nResources(directory: PAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'loadI18nResources';
function loadI18nResource(directory, fileName: PAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'loadI18nResource';
function getI18nRes(language, key: PAnsiChar; text: PPAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'getI18nRes';
procedure freeI18nRes(text: PAnsiChar); cdecl;
  external 'i18nres.dll' name 'freeI18nRes';
function clearI18nResources: Integer; cdecl;
  external 'i18nres.dll' name 'clearI18nResources';
function setI18nResEncoding(encoding: PAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'setI18nResEncoding';
function getI18nResW(language, key: PAnsiChar; text: PPWideChar): Integer; cdecl;
  external 'i18nres.dll' name 'getI18nResW';
procedure freeI18nResW(text: PWideChar); cdecl;
  external 'i18nres.dll' name 'freeI18nResW';
function getI18nResVersion: PAnsiChar; cdecl;
  external 'i18nres.dll' name 'getI18nResVersion';
function loadI18nResourcesW(directory: PWideChar): Integer; cdecl;
  external 'i18nres.dll' name 'loadI18nResourcesW';
function loadI18nResourceW(directory, fileName: PWideChar): Integer; cdecl;
  external 'i18nres.dll' name 'loadI18nResourceW';
function chooseI18nResLanguage(wanted: PAnsiChar; language: PPAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'chooseI18nResLanguage';
function getI18nResLanguage(index: Integer; language: PPAnsiChar): Integer; cdecl;
  external 'i18nres.dll' name 'getI18nResLanguage';
{$else}
{ The 32-bit DLL: stdcall, decorated names. }
function loadI18nResources(directory: PAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_loadI18nResources@4';
function loadI18nResource(directory, fileName: PAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_loadI18nResource@8';
function getI18nRes(language, key: PAnsiChar; text: PPAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_getI18nRes@12';
procedure freeI18nRes(text: PAnsiChar); stdcall;
  external 'i18nres.dll' name '_freeI18nRes@4';
function clearI18nResources: Integer; stdcall;
  external 'i18nres.dll' name '_clearI18nResources@0';
function setI18nResEncoding(encoding: PAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_setI18nResEncoding@4';
function getI18nResW(language, key: PAnsiChar; text: PPWideChar): Integer; stdcall;
  external 'i18nres.dll' name '_getI18nResW@12';
procedure freeI18nResW(text: PWideChar); stdcall;
  external 'i18nres.dll' name '_freeI18nResW@4';
function getI18nResVersion: PAnsiChar; stdcall;
  external 'i18nres.dll' name '_getI18nResVersion@0';
function loadI18nResourcesW(directory: PWideChar): Integer; stdcall;
  external 'i18nres.dll' name '_loadI18nResourcesW@4';
function loadI18nResourceW(directory, fileName: PWideChar): Integer; stdcall;
  external 'i18nres.dll' name '_loadI18nResourceW@8';
function chooseI18nResLanguage(wanted: PAnsiChar; language: PPAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_chooseI18nResLanguage@8';
function getI18nResLanguage(index: Integer; language: PPAnsiChar): Integer; stdcall;
  external 'i18nres.dll' name '_getI18nResLanguage@8';
{$endif}

implementation

end.
