var x: Integer;
begin
  x := (1 + 2) * 3 - 4;
  if x > 0 then x := 0;
end.
