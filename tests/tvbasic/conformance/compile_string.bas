PRINT "ok"
PRINT "not closed
