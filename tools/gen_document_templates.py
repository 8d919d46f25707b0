#!/usr/bin/env python3
"""Writes the RTF templates the program carries (resources/documents/*.rtf).

Each template is plain RTF as a word processor would save it: a code page 1252
header without any paragraph mark, a body whose first line holds the first
"\\pard", one paragraph or table cell per line (so that every placeholder stands
whole on one line), Romanian letters as \\uN escapes with the bare letter as the
fallback, and the document's closing brace alone on the last line. The forms and
the field investigation end their placeholders with the marker word "terminoiu",
hidden and white, after which nothing is filled."""
import pathlib
import unicodedata

OUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "documents"

HEADER = [
    r"{\rtf1\ansi\ansicpg1252\deff0\deflang1048\uc1",
    r"{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}}",
    r"{\colortbl;\red0\green0\blue0;\red255\green255\blue255;\red90\green90\blue90;}",
    r"{\info{\title %s}{\author Focarix}}",
    r"\paperw11906\paperh16838\margl1134\margr1021\margt851\margb851\viewkind1",
]

PAGE = 9751  # text width in twips (A4 less the margins)


def esc(text):
    out = []
    for ch in text:
        o = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif o < 128:
            out.append(ch)
        else:
            base = unicodedata.normalize("NFD", ch)[0]
            if ord(base) >= 128:
                base = "?"
            out.append("\\u%d%s" % (o if o < 32768 else o - 65536, base))
    return "".join(out)


ALIGN = {"l": r"\ql", "c": r"\qc", "r": r"\qr", "j": r"\qj"}


class Doc:
    def __init__(self, title):
        self.title = title
        self.lines = []

    def p(self, text="", align="l", size=22, bold=False, before=0, after=60, font=0, indent=0, keep=False):
        # keep: the paragraph is not split and stays on the page of the one after it.
        fmt = r"\pard\plain%s\f%d\fs%d\sb%d\sa%d" % (ALIGN[align], font, size, before, after)
        if keep:
            fmt += r"\keep\keepn"
        if indent:
            fmt += r"\li%d" % indent
        body = esc(text)
        if bold:
            body = r"{\b " + body + "}"
        self.lines.append(fmt + " " + body + r"\par")

    def heading(self, text, size=26, before=120, after=120):
        self.p(text, "c", size, True, before, after)

    def table(self, rows, widths, header=False, size=20, borders=True, keep=False):
        # keep: no row is split and every row stays on the page of the next, so the
        # table is printed whole on one page.
        edges = [0]
        for w in widths:
            edges.append(edges[-1] + w)
        for r, row in enumerate(rows):
            cells = []
            for i in range(len(widths)):
                b = r"\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10" if borders else ""
                shade = r"\clcbpat2" if False else ""
                cells.append(r"%s%s\clvertalc\cellx%d" % (b, shade, edges[i + 1]))
            self.lines.append(r"\trowd\trgaph70\trleft0\trqc" + (r"\trkeep" if keep else "") + "".join(cells))
            keepn = r"\keepn" if keep and r < len(rows) - 1 else ""
            for i, text in enumerate(row):
                bold = header and r == 0
                t = esc(text)
                if bold:
                    t = r"{\b " + t + "}"
                al = r"\qc" if (header and r == 0) else r"\ql"
                self.lines.append(r"\pard\plain\intbl%s%s\f0\fs%d %s\cell" % (al, keepn, size, t))
            self.lines.append(r"\row")

    def signatures(self, titles, names):
        # Two signature blocks side by side, without borders: titles over names over a
        # line, printed together on one page.
        self.p("", after=240, keep=True)
        self.table([list(titles), list(names), ["", ""], ["..................................", ".................................."]],
                   [PAGE // 2, PAGE // 2], size=22, borders=False, keep=True)

    def marker(self):
        self.lines.append(r"\pard\plain\ql\f0\fs4 {\v\cf2 terminoiu}\par")

    def write(self, name):
        lines = [h % esc(self.title) if "%s" in h else h for h in HEADER]
        text = "\r\n".join(lines + self.lines + ["}"]) + "\r\n"
        (OUT / name).write_bytes(text.encode("ascii"))


def box(key, label):
    return "[%s] %s" % (key, label)


def uat_head(d, annex):
    d.p(annex, "r", 20, True, after=0)
    d.p("ROMÂNIA", "l", 22, True, after=0)
    d.p("Județul [JUDET]", "l", 22, after=0)
    d.p("Primăria [UAT]", "l", 22, after=0)


def members_rows(d, adults, children):
    rows = [["Nr. crt.", "Calitatea", "Numele", "Prenumele", "CNP", "Venit (lei)"]]
    rows.append(["1.", "Solicitant (beneficiar)", "[NUMEB]", "[PRENUMEB]", "[CNPB]", "[VENITB]"])
    rows.append(["2.", "Soț/soție, partener", "[NUMEP]", "[PRENUMEP]", "[CNPP]", "[VENITP]"])
    n = 3
    for i in range(1, adults + 1):
        rows.append(["%d." % n, "Alt adult", "[NUMEA%d]" % i, "[PRENUMEA%d]" % i, "[CNPA%d]" % i, "[VENITA%d]" % i])
        n += 1
    for i in range(1, children + 1):
        rows.append(["%d." % n, "Copil", "[NUMEC%d]" % i, "[PRENUMEC%d]" % i, "[CNPC%d]" % i, "-"])
        n += 1
    d.table(rows, [700, 2000, 1900, 1900, 1900, 1351], header=True)


def application_form(name, children):
    d = Doc("Anexa 26 - Cerere")
    uat_head(d, "Anexa nr. 26")
    d.p("Nr. înregistrare .................... din [DATACERE]", "r", 22)
    d.heading("CERERE ȘI DECLARAȚIE PE PROPRIA RĂSPUNDERE")
    d.p("pentru acordarea ajutorului pentru încălzirea locuinței și a suplimentului pentru energie", "c", 22, True, after=200)
    d.p("I. Date privind solicitantul", bold=True, before=120)
    d.table([["Numele", "[NUME]"], ["Prenumele", "[PRENUME]"], ["Cod numeric personal", "[CNP]"],
             ["Localitatea", "[LOCALITATEA]"], ["Adresa", "[Adresa]"], ["Județul", "[Judet]"]], [3200, 6551])
    d.p("Starea civilă:  " + "   ".join([box("[C1]", "căsătorit(ă)"), box("[C2]", "necăsătorit(ă)"), box("[C3]", "uniune consensuală")]), before=120, after=0)
    d.p("   ".join([box("[C4]", "despărțit(ă) în fapt"), box("[C5]", "văduv(ă)"), box("[C6]", "divorțat(ă)")]), indent=1400)
    d.p("Studii:  " + "   ".join([box("[S1]", "fără școală"), box("[S2]", "gimnaziale"), box("[S3]", "medii"), box("[S4]", "superioare")]))
    d.p("Situația profesională:  " + "   ".join([box("[P1]", "salariat"), box("[P2]", "pensionar"), box("[P3]", "șomer"), box("[P4]", "student")]), after=0)
    d.p("   ".join([box("[P5]", "independent"), box("[P6]", "lucrător agricol"), box("[P7]", "lucrător ocazional"), box("[P8]", "elev")]), indent=2200)
    d.p("II. Componența familiei: [Adulti] și [Copii]", bold=True, before=160)
    members_rows(d, 4, children)
    d.p("III. Veniturile familiei", bold=True, before=160)
    d.p("Venitul net lunar total al familiei: [TVENIT] lei; venitul net lunar pe membru de familie: [VENITM] lei.")
    d.p("IV. Solicit", bold=True, before=160)
    d.p(box("[AI]", "ajutor pentru încălzirea locuinței cu lemne, cărbuni sau combustibili petrolieri"))
    d.p(box("[SU]", "supliment pentru energie, pentru:"), after=0)
    d.table([["Sursa", "Furnizor", "Cod client", "Loc de consum (POD)"],
             [box("[SL]", "combustibili solizi/petrolieri"), "-", "-", "-"],
             [box("[SG]", "gaze naturale"), "[FURNG]", "[CODCLG]", "[PODG]"],
             [box("[SE]", "energie electrică"), "[FURNE]", "[CODCLE]", "[PODE]"],
             [box("[ST]", "energie termică"), "[FURNT]", "[CODCLT]", "-"]], [3000, 2700, 2000, 2051], header=True)
    d.p("Modul de plată:  " + box("[M1]", "mandat poștal (CEC)") + "   " + box("[M2]", "în cont bancar (OP)"), before=120)
    # The declaration is signed on its own page: heading, text, date and signatures together.
    d.p("V. Declarație", bold=True, before=160, keep=True)
    d.p("Subsemnatul(a) [NUMET], declar pe propria răspundere, cunoscând prevederile Codului penal privind falsul în "
        "declarații, că datele înscrise în prezenta cerere sunt complete și corecte și mă oblig să comunic orice "
        "modificare a acestora în termen de 15 zile.", "j", keep=True)
    d.signatures(("Data", "Semnătura solicitantului"), ("[DATACERE]", "[NUMET]"))
    d.marker()
    d.p("Notă: căsuțele marcate cu X arată situația declarată; cererea se depune la primăria de domiciliu "
        "împreună cu actele doveditoare.", "j", 18, before=200)
    d.write(name)


def short_form():
    d = Doc("Anexa 2 - Forma prescurtata")
    uat_head(d, "Anexa nr. 2")
    d.p("Nr. înregistrare .................... din [DATACERE]", "r", 22)
    d.heading("CERERE ȘI DECLARAȚIE PE PROPRIA RĂSPUNDERE")
    d.p("pentru acordarea ajutorului pentru încălzirea locuinței și a suplimentului pentru energie - formă prescurtată", "c", 22, True, after=200)
    d.p("Date privind solicitantul", bold=True)
    d.table([["Numele", "[NUME]"], ["Prenumele", "[PRENUME]"], ["Cod numeric personal", "[CNP]"],
             ["Localitatea", "[LOCALITATEA]"], ["Adresa", "[Adresa]"], ["Județul", "[Judet]"],
             ["Beneficiar", "[NUMEB] [PRENUMEB], CNP [CNPB], venit [VENITB] lei"],
             ["Venitul net lunar al familiei", "[TVENIT] lei"]], [3200, 6551])
    d.p("Solicit", bold=True, before=160)
    d.p(box("[AI]", "ajutor pentru încălzirea locuinței cu lemne, cărbuni sau combustibili petrolieri"))
    d.p(box("[SU]", "supliment pentru energie, pentru:"), after=0)
    d.table([["Sursa", "Furnizor", "Cod client", "Loc de consum (POD)"],
             [box("[SL]", "combustibili solizi/petrolieri"), "-", "-", "-"],
             [box("[SG]", "gaze naturale"), "[FURNG]", "[CODCLG]", "[PODG]"],
             [box("[SE]", "energie electrică"), "[FURNE]", "[CODCLE]", "[PODE]"],
             [box("[ST]", "energie termică"), "[FURNT]", "[CODCLT]", "-"]], [3000, 2700, 2000, 2051], header=True)
    d.p("Modul de plată:  " + box("[M1]", "mandat poștal (CEC)") + "   " + box("[M2]", "în cont bancar (OP)"), before=120)
    d.p("Subsemnatul(a) [NUMET] declar pe propria răspundere că datele din cererea depusă anterior nu s-au modificat "
        "și că datele de mai sus sunt complete și corecte.", "j", before=160, keep=True)
    d.signatures(("Data", "Semnătura solicitantului"), ("[DATACERE]", "[NUMET]"))
    d.marker()
    d.p("Forma prescurtată se folosește de familiile care au mai depus cererea completă în sezonul rece.", "j", 18, before=200)
    d.write("ModCerereS.rtf")


def investigation():
    d = Doc("Ancheta sociala")
    uat_head(d, "")
    d.p("Nr. [NR_CERE] / [DATAAZI]", "r")
    d.heading("ANCHETĂ SOCIALĂ")
    d.p("privind verificarea în teren a datelor din cererea de ajutor pentru încălzirea locuinței depusă la data de [DATACERE]", "c", 22, after=200)
    d.p("1. Solicitantul", bold=True)
    d.table([["Numele și prenumele", "[NUME] [Prenume]"], ["Cod numeric personal", "[CNP]"],
             ["Domiciliul", "[LOCALITATEA], [Adresa], județul [Judet]"]], [3200, 6551])
    d.p("2. Componența familiei: [Adulti] și [Copii]", bold=True, before=160)
    rows = [["Calitatea", "Numele", "Prenumele", "CNP", "Venit (lei)"],
            ["Soț/soție, partener", "[NUMEP]", "[PRENUMEP]", "[CNPP]", "[VENITP]"]]
    for i in range(1, 5):
        rows.append(["Alt adult", "[NUMEA%d]" % i, "[PRENUMEA%d]" % i, "[CNPA%d]" % i, "[VENITA%d]" % i])
    for i in range(1, 5):
        rows.append(["Copil", "[NUMEC%d]" % i, "[PRENUMEC%d]" % i, "[CNPC%d]" % i, "-"])
    d.table(rows, [2200, 2000, 2000, 2000, 1551], header=True)
    d.p("3. Veniturile familiei: total [TVENIT] lei, pe membru de familie [VENITM] lei.", bold=True, before=160)
    d.p("4. Constatări privind locuința și bunurile deținute", bold=True, before=160)
    for _ in range(4):
        d.p("..........................................................................................................................................")
    d.p("5. Concluzii și propuneri", bold=True, before=160)
    for _ in range(3):
        d.p("..........................................................................................................................................")
    d.marker()
    d.signatures(("Am luat la cunoștință, solicitantul", "Întocmit, asistent social"), ("", ""))
    d.write("ModelAncheta2.rtf")


def verification_sheet():
    d = Doc("Fisa de verificare in teren")
    d.p("ROMÂNIA", "l", 22, True, after=0)
    d.p("Compartimentul de asistență socială", "l", 22, after=0)
    d.heading("FIȘĂ DE VERIFICARE ÎN TEREN", before=240)
    d.p("a datelor din cererea nr. [NRC] din [DATAC] pentru acordarea ajutorului pentru încălzirea locuinței", "c", after=200)
    d.table([["Numele solicitantului", "[NUMES]"], ["Prenumele solicitantului", "[PRENUMES]"],
             ["Data verificării", "[DATAF]"], ["Verificarea a fost făcută de", "[OPERATOR]"]], [3600, 6151])
    d.p("Rezultatul verificării", bold=True, before=200)
    d.table([["Elementul verificat", "Declarat", "Constatat", "Observații"],
             ["Componența familiei", "", "", ""], ["Veniturile familiei", "", "", ""],
             ["Sursa de încălzire", "", "", ""], ["Bunuri care exclud acordarea ajutorului", "", "", ""]],
            [3400, 2000, 2000, 2351], header=True)
    d.p("Concluzie:  [ ] datele declarate se confirmă     [ ] datele declarate nu se confirmă", before=200)
    d.signatures(("Solicitantul,", "Persoana care a verificat,"), ("", "[NUMEOP] [PRENUMEOP]"))
    d.write("FisaV.rtf")


def referral():
    d = Doc("Referat")
    d.p("ROMÂNIA", "l", 22, True, after=0)
    d.p("Județul [JUDET]", after=0)
    d.p("Primăria [LOCALIT]", after=0)
    d.p("Compartimentul de asistență socială", after=0)
    d.p("Nr. [NRREF] din [DATAREF]", "r")
    d.heading("REFERAT", before=240)
    d.p("privind acordarea ajutorului pentru încălzirea locuinței și a suplimentului pentru energie", "c", after=240)
    d.p("Analizând cererea nr. [NRCERERE] din [DATACERERE] a [Dlui][NUME], CNP [CNP], cu domiciliul în [Domiciliu], "
        "precum și actele doveditoare anexate, constatăm că familia îndeplinește condițiile prevăzute de Legea "
        "nr. 226/2021 și de normele metodologice de aplicare.", "j")
    d.p("Propunem acordarea următoarelor drepturi:", before=120)
    d.table([["Dreptul", "Suma lunară (lei)"],
             ["Ajutor pentru încălzirea locuinței", "[SUMA]"],
             ["Supliment pentru combustibili solizi/petrolieri", "[SUPL]"],
             ["Supliment pentru gaze naturale", "[SUPG]"],
             ["Supliment pentru energie termică", "[SUPT]"],
             ["Supliment pentru energie electrică", "[SUPE]"],
             ["Total ajutor pentru perioada acordată", "[TOTAL]"]], [6500, 3251], header=True)
    d.p("", after=240, keep=True)
    d.table([["Director,", "Secretar general,", "Întocmit,"], ["[DIRECTOR]", "[SECRETAR]", "[INTOCMIT]"]],
            [3250, 3250, 3251], size=22, borders=False, keep=True)
    d.write("Referat.rtf")


def disposition(name, title, decides, articles, with_amounts, with_reason):
    d = Doc(title)
    d.p("ROMÂNIA", "l", 22, True, after=0)
    d.p("JUDEȚUL [JUDET]", after=0)
    d.p("[TIPLOC] [LOC]", after=0)
    d.p("PRIMAR", after=0)
    d.heading("DISPOZIȚIA", size=28, before=240, after=0)
    d.p("nr. [NR] din [DATA]", "c", 24, True)
    d.p(title, "c", 22, True, after=240)
    d.p("Primarul [Locart][Loc], județul [Judet];", "j")
    d.p("Având în vedere cererea nr. [NRCERERE] din [DATACERERE] a [Dlui] [Nume], CNP [CNP], cu domiciliul în "
        "[Domiciliu], și referatul compartimentului de asistență socială;", "j")
    d.p("În temeiul Legii nr. 226/2021 privind stabilirea măsurilor de protecție socială pentru consumatorul "
        "vulnerabil de energie și al Hotărârii Guvernului nr. 1073/2021 pentru aprobarea normelor metodologice de "
        "aplicare a acesteia;", "j")
    d.p("În temeiul art. 196 alin. (1) lit. b) din Ordonanța de urgență a Guvernului nr. 57/2019 privind Codul administrativ,", "j")
    d.p("DISPUNE:", "c", 24, True, before=160, after=160)
    d.p("Art. 1. " + decides, "j")
    if with_amounts:
        d.table([["Dreptul", "Acordat", "Suma lunară (lei)"],
                 ["Ajutor pentru încălzirea locuinței", "[CUAJUT]", "[SUMA]"],
                 ["Supliment pentru combustibili solizi/petrolieri", "[SL]", "[SUMAL]"],
                 ["Supliment pentru gaze naturale", "[SG]", "[SUMAG]"],
                 ["Supliment pentru energie electrică", "[SE]", "[SUMAE]"],
                 ["Supliment pentru energie termică", "[ST]", "[SUMAT]"]], [5600, 1300, 2851], header=True)
        d.p("Ajutorul se acordă începând cu [DATA01], pentru o perioadă de [Luni].", "j", before=120)
    if with_reason:
        d.p("Motivul: [Motiv].", "j", before=120)
    n = 2
    for a in articles:
        d.p("Art. %d. %s" % (n, a), "j")
        n += 1
    d.signatures(("PRIMAR,", "Contrasemnează pentru legalitate, SECRETAR GENERAL,"), ("[Primar]", "[Secretar]"))
    d.write(name)


COMMON = ["Compartimentul de asistență socială va duce la îndeplinire prevederile prezentei dispoziții.",
          "Împotriva prezentei dispoziții se poate face contestație în termen de 30 de zile de la comunicare, "
          "potrivit Legii contenciosului administrativ nr. 554/2004.",
          "Prezenta dispoziție se comunică persoanei în cauză și Instituției Prefectului."]


def dispositions():
    disposition("Stabilire.rtf", "privind stabilirea dreptului la ajutor pentru încălzirea locuinței și la supliment pentru energie",
                "Se stabilește [Dlui] [NUME] dreptul la ajutor pentru încălzirea locuinței și, după caz, la supliment "
                "pentru energie, după cum urmează:", COMMON, True, False)
    disposition("Modificare.rtf", "privind modificarea dreptului la ajutor pentru încălzirea locuinței și la supliment pentru energie",
                "Se modifică dreptul la ajutor pentru încălzirea locuinței și, după caz, la supliment pentru energie "
                "al [Dlui] [NUME], după cum urmează:", COMMON, True, False)
    disposition("Incetare.rtf", "privind încetarea dreptului la ajutor pentru încălzirea locuinței și la supliment pentru energie",
                "Începând cu [DATA01] încetează dreptul la ajutor pentru încălzirea locuinței și la supliment pentru "
                "energie al [Dlui] [NUME].", COMMON, False, True)
    disposition("Respingere.rtf", "privind respingerea cererii de acordare a ajutorului pentru încălzirea locuinței",
                "Se respinge cererea de acordare a ajutorului pentru încălzirea locuinței și a suplimentului pentru "
                "energie a [Dlui] [NUME].", COMMON, False, True)


def treasury_annex3():
    d = Doc("Anexa nr.3")
    d.p("Anexa nr.3", "r", 22, True)
    d.p("JUDETUL [CODJUD] [DENUMJUD]", after=0)
    d.p("Unitatea administrativ-teritoriala: [CODUNIT] [DenumUnit]")
    d.heading("CENTRALIZATOR", before=240, after=0)
    d.p("cu privire la sumele aferente drepturilor de natura sociala reprezentand", "c", after=0)
    d.p("[DenumireAjutor] cod [CODAJUTOR]", "c", 22, True)
    d.p("Nr. .................... / data [DATA]", "c", after=200)
    d.table([["Nr.crt.", "Numar titulari drepturi de natura sociala", "Felul documentului de plata (CEC/OP)",
              "Nr/data documentului de plata", "Suma"],
             ["1", "2", "3", "4", "5"],
             ["1.", "[NR1]", "CEC", "", "[Suma1]"],
             ["2.", "[NR2]", "OP", "", "[Suma2]"],
             ["", "", "", "", ""],
             ["TOTAL", "[NR]", "X", "X", "[SUMA]"]], [1000, 2400, 2400, 2200, 1751], header=True)
    d.p("", after=240)
    d.p("Ordonator de credite,", "l", 22, True, indent=5600, after=0)
    d.p("[Primar]", indent=5600)
    d.write("TrezAnx3.rtf")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    application_form("ModCerere.rtf", 4)
    application_form("ModCerere10c.rtf", 10)
    short_form()
    investigation()
    verification_sheet()
    referral()
    dispositions()
    treasury_annex3()
