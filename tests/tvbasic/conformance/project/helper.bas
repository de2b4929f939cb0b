DIM local_count
FOR local_count = 1 TO 4
  total = total + local_count
NEXT
PRINT "helper done"
GLOBAL SUB triple(v)
  RETURN v * 3
END SUB
