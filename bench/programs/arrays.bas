' Fill and sum a 100000-element array, 400 times
DIM a(100000)
total = 0
FOR r = 1 TO 400
  FOR i = 0 TO 99999
    a(i) = i + r
  NEXT
  FOR i = 0 TO 99999
    total = total + a(i)
  NEXT
NEXT
PRINT total
