' Operands are read left to right: a SUB called on the right of an operator
' changes a variable on its left only after that was read
DIM x
x = 10
PRINT x + bump(), x
x = 10
PRINT x - bump(), x * bump(), x
PRINT x - 3 * 2, 2 * x - x * 3, x - x / 4
PRINT mix(5, 3), mix(-1, 0.25)
SUB bump()
  x = x + 1
  RETURN 1
END SUB
SUB mix(a, b)
  LOCAL c
  c = a - b * 2 + a * (b - 1)
  RETURN c - (a - b)
END SUB
