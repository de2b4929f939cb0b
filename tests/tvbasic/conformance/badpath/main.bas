PRINT "only the plain name runs"
