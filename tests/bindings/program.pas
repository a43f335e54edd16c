{ Drives the Pascal binding against the library: one text, as GB2312 bytes. }
program PascalHost;

uses I18nRes;

const
  Expected: array[0..4] of Byte = ($C8, $B7, $B6, $A8, 0); { 确定 }

var
  Text: PAnsiChar;
  Wide: PWideChar;
  I: Integer;

begin
  clearI18nResources;
  loadI18nResources(PAnsiChar(AnsiString(ParamStr(1))));
  Text := nil;
  getI18nRes('zh_CN', 'ok', @Text);
  if Text = nil then Halt(1);
  for I := 0 to 4 do
    if Byte(Text[I]) <> Expected[I] then Halt(2);
  freeI18nRes(Text);
  { The same text in UTF-16: U+786E U+5B9A, then the NUL. }
  Wide := nil;
  getI18nResW('zh_CN', 'ok', @Wide);
  if Wide = nil then Halt(5);
  if (Ord(Wide[0]) <> $786E) or (Ord(Wide[1]) <> $5B9A) or (Ord(Wide[2]) <> 0) then Halt(6);
  freeI18nResW(Wide);
  if setI18nResEncoding('NO-SUCH-ENCODING') <> -1 then Halt(3);
  if setI18nResEncoding('GB2312') <> 0 then Halt(4);
  if getI18nResVersion = nil then Halt(7);
  { The folder through the wide loader, and a language chosen for a tag. }
  clearI18nResources;
  loadI18nResourcesW(PWideChar(UnicodeString(ParamStr(1))));
  Text := nil;
  chooseI18nResLanguage('zh-Hans', @Text);
  if (Text = nil) or (AnsiString(Text) <> 'zh_CN') then Halt(8);
  freeI18nRes(Text);
  Text := nil;
  getI18nResLanguage(0, @Text);
  if Text = nil then Halt(9);
  freeI18nRes(Text);
  WriteLn('Pascal: ok, version ', getI18nResVersion);
end.
