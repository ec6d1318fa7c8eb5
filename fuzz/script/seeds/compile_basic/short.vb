Dim x
x = (1 + 2) * 3 - 4
If x > 0 Then x = 0
