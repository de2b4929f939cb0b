PRINT "before"
RETURN
