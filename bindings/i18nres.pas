{ i18nres for Delphi and Free Pascal: the functions of both Windows DLLs. Add this unit to
  the project, and ship i18nres.dll and libiconv-2.dll of the right size beside the program
  (see docs/other-languages.md). Free each text with the free function of its call. }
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
{$endif}

implementation

end.
