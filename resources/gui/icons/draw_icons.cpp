// Draws the program's pictures into this folder. Not part of the build; run again
// after a change:
//   g++ -std=c++20 -fPIC draw_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icons && /tmp/draw_icons .
// The desktop's icons in the theme sizes go to ../hicolor (installed with the program).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// A new QImage holds whatever its memory held before, so the fill must come before any painting.
// The premultiplied format is one that QPainter draws on efficiently.
QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void calendar(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 9, 36, 33), 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(6, 9, 36, 9), 3, 3);
    p.setBrush(QColor(90, 90, 90));
    for (int x : {14, 33})
        p.drawRoundedRect(QRectF(x - 1.5, 5, 3, 8), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    // Twelve day cells, 8 units apart across and 6.5 down. The last starts at (34, 35) and ends at
    // (39, 39), inside the page, which reaches (42, 42); the red one, row 1 and column 2, starts
    // at (26, 28.5).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            p.setBrush(r == 1 && c == 2 ? QColor(200, 40, 40) : QColor(120, 140, 170));
            p.drawRect(QRectF(10 + c * 8, 22 + r * 6.5, 5, 4));
        }
}

void documents(QPainter& p)
{
    // Back to front: i = 2 puts the rearmost sheet at (16, 12), i = 0 the white one at (8, 4),
    // which must come last to cover the others.
    for (int i = 2; i >= 0; --i) {
        const qreal o = i * 4;
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        p.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(230, 230, 225));
        p.drawRect(QRectF(8 + o, 4 + o, 26, 34));
    }
    p.setPen(QPen(QColor(40, 90, 170), 1.6));
    for (int l = 0; l < 6; ++l)
        p.drawLine(QPointF(12, 11 + l * 4.5), QPointF(l == 5 ? 22 : 30, 11 + l * 4.5));
    p.setPen(QPen(QColor(30, 140, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(27, 38), QPointF(32, 43), QPointF(43, 29)}));
}

void lists(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(245, 245, 240));
    p.drawRect(QRectF(8, 4, 32, 40));
    // The pen changes twice a turn: off for the dot, which would otherwise get an outline, and on
    // again for the line beside it, which is drawn with nothing else.
    for (int l = 0; l < 5; ++l) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 120, 30));
        p.drawEllipse(QPointF(14, 12 + l * 7), 2, 2);
        p.setPen(QPen(QColor(50, 50, 50), 1.6));
        p.drawLine(QPointF(19, 12 + l * 7), QPointF(35, 12 + l * 7));
    }
}

void gear(QPainter& p)
{
    QPainterPath path;
    const QPointF c(24, 24);
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees, by turns at radius 19 (tooth) and 14 (gap). Both ends of a
    // step share its radius, so the line from one step's p1 to the next one's p0 runs straight
    // towards or away from the centre and makes the flank: at 22.5 degrees, from 19 in to 14.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i * M_PI) / teeth, a1 = ((i + 1) * M_PI) / teeth;
        const qreal r = i % 2 == 0 ? 19 : 14;
        const QPointF p0 = c + QPointF(r * qCos(a0), r * qSin(a0));
        const QPointF p1 = c + QPointF(r * qCos(a1), r * qSin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 6, 6);
    QLinearGradient g(0, 0, 48, 48);
    g.setColorAt(0, QColor(170, 180, 195));
    g.setColorAt(1, QColor(80, 90, 110));
    p.setPen(QPen(QColor(50, 55, 65), 1.2));
    p.setBrush(g);
    // The hole is cut out of the shape, not painted over it, so the background shows through and
    // the outline follows its rim too.
    p.drawPath(path.subtracted(hole));
}

void padlock(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(90, 90, 100), 4.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    const qreal lift = open ? 5 : 0;
    shackle.moveTo(15, 24 - lift);
    shackle.lineTo(15, 16 - lift);
    // Qt counts angles counter-clockwise from three o'clock: the arc starts at the left end (180)
    // and sweeps clockwise over the top to the right one. Closed, it runs from (15, 16) to (33,
    // 16); open, 5 units higher, from (15, 11) to (33, 11), and the right leg then stops at 13,
    // clear of the body's top at 22.
    shackle.arcTo(QRectF(15, 6 - lift, 18, 20), 180, -180);
    shackle.lineTo(33, open ? 13 : 24);
    p.drawPath(shackle);
    QLinearGradient g(0, 22, 0, 44);
    g.setColorAt(0, open ? QColor(140, 220, 120) : QColor(250, 210, 80));
    g.setColorAt(1, open ? QColor(40, 140, 40) : QColor(200, 140, 20));
    p.setPen(QPen(QColor(90, 70, 20), 1.2));
    p.setBrush(g);
    // Drawn after the shackle, to cover the ends of the closed legs, which go down to 24, two
    // units below the body's top.
    p.drawRoundedRect(QRectF(9, 22, 30, 22), 3, 3);
    p.setBrush(QColor(60, 50, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(24, 31), 3, 3);
    p.drawRect(QRectF(23, 32, 2, 7));
}

void exitDoor(QPainter& p)
{
    p.setPen(QPen(QColor(80, 50, 30), 1.5));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(8, 4, 22, 40));
    p.setBrush(QColor(230, 200, 80));
    p.drawEllipse(QPointF(25, 25), 1.8, 1.8);
    p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(24, 24), QPointF(43, 24));
    p.drawPolyline(QPolygonF({QPointF(36, 17), QPointF(43, 24), QPointF(36, 31)}));
}

// The program's flame in the 48-unit square, its outline `pen` units wide.
void drawFlame(QPainter& p, qreal pen)
{
    QPainterPath flame;
    flame.moveTo(24, 43);
    flame.cubicTo(14, 42, 15, 32, 20, 26);
    flame.cubicTo(20, 31, 23, 31, 23, 28);
    flame.cubicTo(23, 24, 26, 21, 27, 18);
    flame.cubicTo(29, 24, 35, 29, 33, 36);
    flame.cubicTo(32, 41, 28, 43, 24, 43);
    // Beyond the radius of 16 the last colour goes on: the tip at (27, 18) is about 22 units from
    // the centre, so it is fully red.
    QRadialGradient fire(24, 40, 16);
    fire.setColorAt(0, QColor(255, 240, 120));
    fire.setColorAt(0.5, QColor(255, 160, 30));
    fire.setColorAt(1, QColor(220, 60, 20));
    p.setPen(QPen(QColor(180, 60, 20), pen));
    p.setBrush(fire);
    p.drawPath(flame);
}

// A house with a flame: the hearth the heating aid keeps going.
void appIcon(QPainter& p, int size)
{
    // saveSized leaves the scaling to the picture. The divisor is a double because 16 / 48 in
    // integers would be 0.
    p.scale(size / 48.0, size / 48.0);
    QLinearGradient wall(0, 20, 0, 46);
    wall.setColorAt(0, QColor(250, 245, 230));
    wall.setColorAt(1, QColor(220, 210, 190));
    p.setPen(QPen(QColor(90, 60, 40), 1.5));
    p.setBrush(wall);
    p.drawRect(QRectF(9, 21, 30, 24));
    p.setBrush(QColor(170, 50, 40));
    p.drawPolygon(QPolygonF({QPointF(4, 23), QPointF(24, 4), QPointF(44, 23)}));
    drawFlame(p, 1);
}

void save(const QString& folder, const QString& name, const std::function<void(QPainter&)>& draw, int size = 48)
{
    QImage img = canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The pictures given to save know only the 48-unit square, so they are scaled here. One that
    // scales itself, as appIcon does, belongs in saveSized; here its size would be applied twice.
    p.scale(size / 48.0, size / 48.0);
    draw(p);
    // The painter has to finish with the image before it is written.
    p.end();
    img.save(folder + "/" + name + ".png");
}

// A page with its corner folded and the program's flame: a backup archive.
void backupIcon(QPainter& p, int size)
{
    p.scale(size / 48.0, size / 48.0);
    QPainterPath page;
    page.moveTo(10, 3);
    page.lineTo(30, 3);
    page.lineTo(39, 12);
    page.lineTo(39, 45);
    page.lineTo(10, 45);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawPath(page);
    p.setBrush(QColor(215, 215, 205));
    p.drawPolygon(QPolygonF({QPointF(30, 3), QPointF(30, 12), QPointF(39, 12)}));
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    for (int y : {17, 21, 25})
        p.drawLine(QPointF(15, y), QPointF(34, y));
    // Takes a flame point (x, y) to (12 + x / 2, 18 + y / 2): the tip (27, 18) lands at (25.5,
    // 27), below the last text line at 25, and the foot (24, 43) at (24, 39.5). Scaling first
    // would halve the shift as well. The outline of 2 units comes out 1 wide, as on the program's
    // icon.
    p.translate(12, 18);
    p.scale(0.5, 0.5);
    drawFlame(p, 2);
}

void saveSized(const QString& file, int size, void (*draw)(QPainter&, int))
{
    QImage img = canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    p.end();
    // QImage::save makes no folders, so the theme's size folders are made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    img.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    save(folder, "perioada", calendar);
    save(folder, "cereri", documents);
    save(folder, "liste", lists);
    save(folder, "utilitare", gear);
    save(folder, "administrare", [](QPainter& p) { padlock(p, false); });
    save(folder, "administrare_deschis", [](QPainter& p) { padlock(p, true); });
    save(folder, "iesire", exitDoor);
    for (int size : {48, 256})
        saveSized(folder + QStringLiteral("/focarix%1.png").arg(size), size, appIcon);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // One arg call fills both places marked %1: 16 gives 16x16.
        const QString theme = folder + QStringLiteral("/../hicolor/%1x%1/").arg(size);
        saveSized(theme + QStringLiteral("apps/focarix.png"), size, appIcon);
        saveSized(theme + QStringLiteral("mimetypes/application-x-focarix-backup.png"), size, backupIcon);
    }
    return 0;
}
