for i = 1, 1000000 do
  local v = i * 0.5
  if v == math.floor(v) then
    io.write("line ", i, " value ", string.format("%d", v), "\n")
  else
    io.write("line ", i, " value ", string.format("%.4f", v), "\n")
  end
end
