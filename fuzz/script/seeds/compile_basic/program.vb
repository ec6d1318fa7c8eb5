imports "Abc"
Dim i As Integer, sum As Integer, r As Integer
Dim s As String
Dim a[5] As Integer
Dim f, b, v
Function Fact(n As Integer) As Integer
  If n <= 1 Then
    Return 1
  Else
    Return n * Fact(n - 1)
  End If
End Function
Sub Twice(ByRef x As Integer)
  x = x * 2
End Sub
sum = 0
For i = 1 To 10 Step 2
  sum = sum + i
Next
s = "ab" & "c"
r = Length(s) + Pos("c", s)
For i = 0 To 4
  a[i] = i * i Mod 3
Next
r = a[4] + a[2]
r = Fact(5)
i = 21 : Twice(i)
f = 1.5e3 / 7 - Abs(-2.25)
b = (i > 3) And (f >= 0) Or (s <> "")
While i > 0
  i = i - 1
  If i = 5 Then Exit
Wend
Do
  i = i + 1
Loop Until i >= 3
Select Case i
  Case 1:
    s = "one"
  Case 2, 3:
    s = "three"
  Case Else:
    s = IntToStr(i)
End Select
Try
  i = 1 \ (i - 42)
Catch
  s = "div"
End Try
Try
  RaiseException("x")
Finally
  s = Copy(s, 1, 2)
End Try
