INSERT INTO "VOameni.dbf" VALUES (1, "MARIN ANA", "11", 100, 50, 0, "02"),
 (1, "MARIN GEO", "10", 200, 0, 25.5, "01"),
 (2, "DOBRE RIA", "20", 0, 0, 0, "01"),
 (3, "STAN LIA", "30", 300, 0, 0, "01")