import "Abc";
var i, sum, r, s, a[5], f, b, v;
function Fact(n) { if (n <= 1) return 1; else return n * Fact(n - 1); }
function Twice(&x) { x = x * 2; }
sum = 0;
for (i = 1; i <= 10; i++) sum = sum + i;
s = "ab" + "c";
r = Length(s) + Pos("c", s);
for (i = 0; i < 5; i++) a[i] = i * i % 3;
r = a[4] + a[2];
r = Fact(5);
i = 21; Twice(i);
f = 1.5e3 / 7 - Abs(-2.25);
b = (i > 3) && !(f < 0) || (s != "");
while (i > 0) { i--; if (i == 5) break; else continue; }
do { i++; } while (i < 3);
switch (i) { case 1: s = "one"; case 2, 3: { s = "three"; break; } default: s = IntToStr(i); }
if (i > 2) i = 1; else i = 0;
try { i = 1 div (i - 42); } except { s = "div"; }
try { RaiseException("x"); } finally { s = Copy(s, 1, 2); }
