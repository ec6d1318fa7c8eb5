Dim i, n, s, list, m, ds

Sub Memo1OnBeforePrint(Sender)
  Sender.Text = "Row " & IntToStr(n)
  n = n + 1
End Sub

Function Twice(x)
  Return x * 2
End Function

Sub Busy
  While True
    n = n + 1
  Wend
End Sub

s = VarToStr(Get("Total"))
Memo1.Text = "Total " & s & " " & IntToStr(Twice(2))
MasterData1.RowCount = 4
list = TStringList.Create
list.Add("b")
list.Sort
s = list.Text
list.Free
m = TfrxMemoView.Create(MasterData1)
m.Name = "Memo2"
For i = 0 To Page1.Objects.Count - 1
  s = s & "x"
Next
ds = Report.GetDataset("Users")
ds.First
Do
  ds.Next
Loop Until ds.Eof
Select Case n
  Case 0:
    s = "none"
  Case Else:
    s = "some"
End Select
Try
  i = StrToInt("x")
Catch
  s = "bad"
End Try
