SELECT ID FROM "e.dbf"
  WHERE NAM = "x"