' Lines that end in CR LF read as plain line ends
x = 1 + _
    2
IF x = 3 THEN
  PRINT "three"
END IF
GOSUB show
END
show:
  PRINT "label "; x; "|"
  RETURN
