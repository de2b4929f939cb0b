' Made into a library by the test: only its GLOBAL names are seen outside
GLOBAL CONST GAIN = 3
GLOBAL calls
GLOBAL SUB scale(v, w)
  calls = calls + 1
  RETURN v * GAIN + w + offset()
END SUB
SUB offset()
  RETURN 1000
END SUB
