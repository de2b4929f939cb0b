' Calls nest at most 30 levels: main code plus 29 calls
PRINT deep(1)
SUB deep(n)
  IF n >= 100 THEN RETURN n
  RETURN deep(n + 1)
END SUB
