uses 'Ab';
const Limit = 10; Name = 'radio';
var i, sum, r: Integer; s: String; a: array[0..4] of Integer; f: Double; b: Boolean; v: Variant;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
procedure Twice(var x: Integer);
begin
  x := x * 2;
end;
begin
  sum := 0;
  for i := 1 to Limit do sum := sum + i;
  for i := Limit downto 1 do sum := sum - i mod 3;
  s := 'ab' + 'c' + #13#10 + Name;
  r := Length(s) + Pos('c', s);
  for i := 0 to 4 do a[i] := i * i shl 1;
  r := a[4] + a[2] div 2;
  r := Fact(5);
  i := 21; Twice(i);
  f := 1.5e3 / 7 - Abs(-2.25);
  b := (i > 3) and not (f < 0) or (s <> '') xor False;
  while i > 0 do begin i := i - 1; if i = 5 then Break else Continue; end;
  repeat i := i + 1 until i >= 3;
  case i of
    1, 2: s := 'low';
    3..9: s := 'mid';
  else
    s := IntToStr(i);
  end;
  v := Null;
  if v = Null then v := 'x' + s[1];
  try
    i := 1 div (i - 3);
  except
    s := 'div';
  end;
  try
    RaiseException('x');
  finally
    s := Copy(s, 1, 2);
  end;
end.
