PRINT "second file in task 2"
GLOBAL SUB twice(v)
  RETURN v * 2
END SUB
