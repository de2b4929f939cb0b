PRINT "main"
SUB private_sub(v)
  RETURN v
END SUB
