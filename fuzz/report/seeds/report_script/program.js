var i, n, s, list, m, ds;

function Memo1OnBeforePrint(Sender) { Sender.Text = "Row " + IntToStr(n); n++; }

function Twice(x) { return x * 2; }

function Busy() { while (true) n++; }

Set("Total", 3);
s = VarToStr(Get("Total"));
Memo1.Text = "Total " + s + IntToStr(Twice(2));
MasterData1.RowCount = 4;
list = TStringList.Create();
list.Add("b"); list.Sort();
s = list.Text;
list.Free();
m = TfrxMemoView.Create(MasterData1);
m.Name = "Memo2";
for (i = 0; i < Page1.Objects.Count; i++) s = s + "x";
ds = Report.GetDataset("Users");
ds.First();
while (!ds.Eof()) ds.Next();
switch (n) { case 0: s = "none"; default: s = "some"; }
try { i = StrToInt("x"); } except { s = "bad"; }
