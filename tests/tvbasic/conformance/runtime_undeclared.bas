PRINT "start"
IF 0 THEN y = 1
PRINT y
PRINT zz
