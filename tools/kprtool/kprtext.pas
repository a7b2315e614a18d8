{ kprtext-fpc FILE: the Free Pascal run-time library's converter of a component resource to
  text, run by the tests as an outside check of kprdump. }
program kprtext;
{$mode objfpc}{$H+}
uses Classes, SysUtils;
var
  Input: TFileStream;
  Output: THandleStream;
begin
  if ParamCount <> 1 then
  begin
    WriteLn(StdErr, 'usage: kprtext-fpc FILE');
    Halt(2);
  end;
  Input := TFileStream.Create(ParamStr(1), fmOpenRead or fmShareDenyWrite);
  Output := THandleStream.Create(StdOutputHandle);
  try
    ObjectResourceToText(Input, Output);
  finally
    Output.Free;
    Input.Free;
  end;
end.
