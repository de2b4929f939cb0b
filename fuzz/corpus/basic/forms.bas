GLOBAL SUB move(x,y)
GSUB g(a)
CONSTANT "speed", 1
LOCAL i, b(2)
DIM a(3), b
lbl: x = 1 _
  + 2
