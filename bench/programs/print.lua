for i = 1, 1000000 do
  local v = i * 0.5
  if v == math.floor(v) then
    print("line " .. i .. " value " .. string.format("%d", v))
  else
    print("line " .. i .. " value " .. string.format("%.4f", v))
  end
end
