' 30 million SUB calls with two parameters and a LOCAL
total = 0
FOR i = 1 TO 30000000
  total = total + f(i, 3)
NEXT
PRINT total
SUB f(a, b)
  LOCAL c
  c = a + b
  RETURN c
END SUB
