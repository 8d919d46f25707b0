#pragma once

#include "applications/AidTable.h"

#include <QString>
#include <QStringList>

#include <array>

// The town hall's data and the aid table, as the administration form holds them.
// A new data folder starts with the values below.
struct AdminData
{
    static constexpr int AidRows = 11;
    static constexpr std::array<qint64, AidRows> DefaultLim{200, 320, 440, 560, 680, 920, 1040, 1160, 1280, 1386, 2053};
    static constexpr std::array<qint64, AidRows> DefaultCu{320, 288, 256, 224, 192, 160, 128, 96, 64, 32, 32};

    // Kinds of administrative unit shown before its name; the first is the default.
    static QStringList uatKinds();
    // Kinds of locality, stored by position.
    static QStringList localityKinds();

    QString uat = QStringLiteral("U.A.T."); // empty: none of the kinds
    QString primaria;                       // the UAT's name
    QString codFiscal;
    int judet = -1; // county position, -1: none chosen
    QString codJud;
    QString primar;
    QString secretar; // stored under VICEPRIMAR
    QString intocmit;
    QString contabil;
    QString director;
    int tipLoc = 0;

    std::array<qint64, AidRows> lim = DefaultLim; // whole lei
    std::array<qint64, AidRows> cu = DefaultCu;
    qint64 indL = 20;  // solid fuels / petroleum
    qint64 indG = 10;  // natural gas
    qint64 indT = 10;  // thermal energy
    qint64 indE = 30;  // electricity
    qint64 indE2 = 70; // electricity as the home's only energy source
    bool cuOle = false;

    // Shown only: the automatic backup folder ("-" when off) and the server's data folder ("-" when none).
    QString caleSalvari = QStringLiteral("-");
    QString caleServer = QStringLiteral("-");

    QString judetName() const; // empty when none chosen
    QString judAbr() const;    // the county's abbreviation
    bool isBacau() const;
    // The aid table and supplement values as the calculations take them.
    AidTable aidTable() const;

    bool operator==(const AdminData&) const = default;
};
