PRINT "second file: not in the project"
