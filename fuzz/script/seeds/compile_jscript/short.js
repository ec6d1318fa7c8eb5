var x;
x = (1 + 2) * 3 - 4;
if (x > 0) x = 0;
