PRINT "first file"
