INSERT INTO "n.dbf" VALUES (1, "ŞTEFAN ION"), (2, "ȚUȚU ANA"), (3, "SAVA RADU"), (4, "TUDOR ANA"),
 (5, "ZAMFIR ION"), (6, "ANA POP"), (7, "ĂLBU DAN"), (8, "ÂRDELEAN IOSIF"), (9, "ILIE VASILE"),
 (10, "ÎNCU MARIA"), (11, "BRAD ION"), (12, "ana mica"), (13, "????"), (14, "MUÑOZ ANA"), (15, "ŠIMEK JAN")