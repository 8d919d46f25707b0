#!/usr/bin/python3
"""Writes the workbook fixtures of the spreadsheet engine's tests.

excel_style.xlsx holds what spreadsheet programs write and the carried templates
do not: a shared formula (master and child), inline strings, a shared string of
formatted runs, formula results cached in <v>, a calculation chain, a print area
and a second sheet that refers into the first.

Sheet "Date":   A1 "Nr"  B1 "Nume"  C1 "Suma"  D1 "Dublu"  E1 inline "U.A.T. [UAT]"
                A2 "%NRCRT"  B2 "#NUME"  C2 "#SUMA"  D2 =C2*2  E2 "#DBF"
                A3 "Total"  C3 =SUM(C1:C2) (shared master over C3:D3)  D3 (shared child)
                B5 runs "Primar: " + "[PRIMAR]"
Sheet "Rezumat": A1 =Date!C3   B1 =SUM(Date!D2:D3)
Print area of "Date": $A$1:$E$5; a conditional format over C2 and A5 whose
formula names $C$3; A3:B3 merged.

Anexa15_libreoffice.xlsx is the carried Anexa15 template re-saved by LibreOffice
Calc 7.4 (soffice --convert-to xlsx); it is committed as made, not by this script.
"""
import zipfile

CT = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>
</Types>"""

RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Date" sheetId="1" r:id="rId1"/><sheet name="Rezumat" sheetId="2" r:id="rId2"/></sheets>
<definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Date!$A$1:$E$5</definedName></definedNames>
<calcPr calcId="191029"/>
</workbook>"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>
</Relationships>"""

STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="9" uniqueCount="9">
<si><t>Nr</t></si><si><t>Nume</t></si><si><t>Suma</t></si><si><t>Dublu</t></si>
<si><t>%NRCRT</t></si><si><t>#NUME</t></si><si><t>#SUMA</t></si><si><t>Total</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">Primar: </t></r><r><t>[PRIMAR]</t></r></si>
</sst>"""

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>
<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>
<dxfs count="1"><dxf><font><color rgb="FFFF0000"/></font></dxf></dxfs>
</styleSheet>"""

SHEET1 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<dimension ref="A1:E5"/>
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="E1" t="inlineStr"><is><t>U.A.T. [UAT]</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2" t="s"><v>5</v></c><c r="C2" s="1" t="s"><v>6</v></c><c r="D2" s="1"><f>C2*2</f><v>0</v></c><c r="E2" t="inlineStr"><is><t>#DBF</t></is></c></row>
<row r="3"><c r="A3" t="s"><v>7</v></c><c r="C3" s="1"><f t="shared" ref="C3:D3" si="0">SUM(C1:C2)</f><v>0</v></c><c r="D3" s="1"><f t="shared" si="0"/><v>0</v></c></row>
<row r="5"><c r="B5" t="s"><v>8</v></c></row>
</sheetData>
<mergeCells count="1"><mergeCell ref="A3:B3"/></mergeCells>
<conditionalFormatting sqref="C2 A5"><cfRule type="cellIs" dxfId="0" priority="1" operator="lessThan"><formula>$C$3*0</formula></cfRule></conditionalFormatting>
</worksheet>"""

SHEET2 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1"><f>Date!C3</f><v>0</v></c><c r="B1"><f>SUM(Date!D2:D3)</f><v>0</v></c></row>
</sheetData>
</worksheet>"""

CALC = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="D2" i="1"/><c r="C3" i="1"/><c r="D3" i="1"/><c r="A1" i="2"/><c r="B1" i="2"/></calcChain>"""

with zipfile.ZipFile("excel_style.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in [("[Content_Types].xml", CT), ("_rels/.rels", RELS), ("xl/workbook.xml", WORKBOOK),
                       ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS), ("xl/sharedStrings.xml", STRINGS),
                       ("xl/styles.xml", STYLES), ("xl/worksheets/sheet1.xml", SHEET1),
                       ("xl/worksheets/sheet2.xml", SHEET2), ("xl/calcChain.xml", CALC)]:
        info = zipfile.ZipInfo(name, date_time=(2025, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text)
