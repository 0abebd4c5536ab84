/*
 * Draws one frame of a map from back to front: sea, land, names, user position, pins, callout and
 * credit. The paint method asks the animator for the region and turns it into a Projection, which
 * the steps that place things on the map share, so that they land consistently. Outlines are kept
 * in Mercator units and scaled by the painter, while names, pins and the callout are placed with
 * toView or through the pin layer and keep their size in points at every zoom. The outlines and
 * pin pictures live in function statics shared by all maps.
 */
#include "shell/MapPainter.h"

#include "shell/QtConversions.h"
#include "shell/ViewPainter.h"

#include "kit/Gazetteer.h"
#include "kit/PinAnnotationView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace shell {

namespace {

const QColor seaColour(170, 211, 223);
const QColor landColour(242, 239, 233);
const QColor surroundingColour(226, 222, 214);
const QColor catalogueTownColour(250, 244, 224);
const QColor outlineColour(176, 164, 150);
const QColor labelColour(80, 72, 64);
const QColor userColour(0, 122, 255);

// Sizes of the pin picture in points: its tip is the annotation's place.
constexpr double pinWidth = 22;
constexpr double pinHeight = 32;

// Path, bounds and label are all in Mercator units. The bounds are stored so that testing for
// visibility and measuring the size on screen don't need the path.
struct MercatorOutline {
    QPainterPath path;
    QRectF bounds;
    QString name;
    QPointF label;
    bool catalogue = false;
};

struct MercatorMap {
    std::vector<MercatorOutline> municipalities;   // catalogue towns first
    std::vector<QPainterPath> surroundings;
};

QPointF mercator(kit::LocationCoordinate2D coordinate)
{
    auto point = kit::mercatorPoint(coordinate);
    return {point.x, point.y};
}

QPainterPath pathOf(const std::vector<std::vector<kit::LocationCoordinate2D>>& rings)
{
    QPainterPath path;
    // With the odd-even rule a ring inside another ring becomes a hole, whichever way its points
    // run.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : rings) {
        QPolygonF polygon;
        polygon.reserve(qsizetype(ring.size()));
        for (const auto& coordinate : ring)
            polygon << mercator(coordinate);
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

const MercatorMap& mercatorMap()
{
    // Built on the first call and kept until the process ends, so the first map drawn pays for
    // converting all the outlines.
    static const MercatorMap map = [] {
        MercatorMap built;
        const auto& gazetteer = kit::Gazetteer::embedded();
        for (const auto& outline : gazetteer.municipalityOutlines()) {
            MercatorOutline item{pathOf(outline.rings), {}, QString::fromStdString(outline.name),
                                 mercator(outline.labelCoordinate), outline.isCatalogueTown};
            item.bounds = item.path.boundingRect();
            built.municipalities.push_back(std::move(item));
        }
        // The order matters to paintNames, where the first name to claim a place keeps it: towns
        // of the catalogue win over their neighbours. The stable form keeps the gazetteer's order
        // within both groups.
        std::stable_partition(built.municipalities.begin(), built.municipalities.end(),
                              [](const MercatorOutline& item) { return item.catalogue; });
        for (const auto& outline : gazetteer.surroundings())
            built.surroundings.push_back(pathOf(outline.rings));
        return built;
    }();
    return map;
}

// From Mercator units to the map's points, for one drawn region.
struct Projection {
    QPointF centre;
    double scale = 1;
    QSizeF size;

    static Projection of(const kit::CoordinateRegion& region, QSizeF size)
    {
        QPointF northWest = mercator({region.center.latitude + region.span.latitudeDelta / 2,
                                      region.center.longitude - region.span.longitudeDelta / 2});
        QPointF southEast = mercator({region.center.latitude - region.span.latitudeDelta / 2,
                                      region.center.longitude + region.span.longitudeDelta / 2});
        // The smaller scale makes the region fit in both directions. A region of 0.01 by 0.01
        // units in a 300 by 200 view gives 30000 and 20000; 20000 is used, and the view shows more
        // than the region to the left and right. The spans must not be zero, as they are divisors
        // here.
        double scale = std::min(size.width() / (southEast.x() - northWest.x()), size.height() / (southEast.y() - northWest.y()));
        return {mercator(region.center), scale, size};
    }

    QPointF toView(QPointF mercatorPoint) const
    {
        return {size.width() / 2 + (mercatorPoint.x() - centre.x()) * scale,
                size.height() / 2 + (mercatorPoint.y() - centre.y()) * scale};
    }
    QPointF toView(kit::LocationCoordinate2D coordinate) const { return toView(mercator(coordinate)); }

    // The same mapping as toView, for drawing whole paths. QTransform applies the last call first:
    // a point is taken relative to the centre, scaled, then moved to the middle of the view. A
    // change to one of the two must be made in the other, or names and pins drift off the land.
    QTransform transform() const
    {
        QTransform transform;
        transform.translate(size.width() / 2, size.height() / 2);
        transform.scale(scale, scale);
        transform.translate(-centre.x(), -centre.y());
        return transform;
    }

    // The part of the Mercator plane that the view covers, used to skip outlines out of sight. At
    // scale 20000 a 300 by 200 view covers 0.015 by 0.01 units around the centre.
    QRectF visible() const
    {
        double halfWidth = size.width() / 2 / scale;
        double halfHeight = size.height() / 2 / scale;
        return {centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth, 2 * halfHeight};
    }
};

void paintLand(QPainter& painter, const Projection& projection)
{
    const MercatorMap& map = mercatorMap();
    QRectF visible = projection.visible();
    painter.save();
    // Combined with the painter's present transform, since the map may itself be drawn at an
    // offset.
    painter.setTransform(projection.transform(), true);
    painter.setPen(Qt::NoPen);
    for (const QPainterPath& province : map.surroundings) {
        if (province.boundingRect().intersects(visible))
            painter.fillPath(province, surroundingColour);
    }
    QPen outline(outlineColour, 0.8);
    // A cosmetic pen ignores the transform; otherwise its width of 0.8 would be multiplied by the
    // map's scale.
    outline.setCosmetic(true);
    for (const MercatorOutline& municipality : map.municipalities) {
        if (!municipality.bounds.intersects(visible))
            continue;
        painter.setBrush(municipality.catalogue ? catalogueTownColour : landColour);
        painter.setPen(outline);
        painter.drawPath(municipality.path);
    }
    painter.restore();
}

// Names where their municipality is wide enough on screen, without overlapping.
void paintNames(QPainter& painter, const Projection& projection)
{
    QFont plain;
    plain.setPixelSize(10);
    QFont bold = plain;
    bold.setBold(true);
    QFontMetricsF plainMetrics(plain), boldMetrics(bold);
    QRectF visible = projection.visible();
    // Boxes of the names drawn so far, in the map's points.
    std::vector<QRectF> taken;
    painter.save();
    painter.setPen(labelColour);
    for (const MercatorOutline& municipality : mercatorMap().municipalities) {
        if (!municipality.bounds.intersects(visible))
            continue;
        const QFontMetricsF& metrics = municipality.catalogue ? boldMetrics : plainMetrics;
        double width = metrics.horizontalAdvance(municipality.name);
        double shownWidth = municipality.bounds.width() * projection.scale;
        double shownHeight = municipality.bounds.height() * projection.scale;
        // A name needs 3 points to spare at both sides and 2 above and below: one 60 points wide
        // is left out until its municipality is at least 66 wide on screen.
        if (width + 6 > shownWidth || metrics.height() + 4 > shownHeight)
            continue;
        QPointF centre = projection.toView(municipality.label);
        QRectF box(centre.x() - width / 2, centre.y() - metrics.height() / 2, width, metrics.height());
        if (std::any_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(box); }))
            continue;
        // Only names that are drawn claim room. The padding keeps later names at a distance,
        // because their own boxes are compared without it.
        taken.push_back(box.adjusted(-3, -2, 3, 2));
        painter.setFont(municipality.catalogue ? bold : plain);
        painter.drawText(box, Qt::AlignCenter, municipality.name);
    }
    painter.restore();
}

// The pin picture of one colour at one device pixel ratio, drawn once.
const QImage& pictureAt(const kit::Color& tint, double ratio)
{
    // Callers keep pointers to these pictures, in the pin list and in the layer cache. That works
    // because std::map doesn't move its entries on insertion and nothing is erased here; a
    // container that relocates its elements would break it.
    static std::map<std::tuple<double, double, double, double, double>, QImage> pictures;
    auto key = std::make_tuple(tint.red, tint.green, tint.blue, tint.alpha, ratio);
    auto found = pictures.find(key);
    if (found != pictures.end())
        return found->second;
    // Rounded up so that a fractional ratio doesn't cut the edge: at 1.25 the width of 27.5
    // becomes 28 pixels. With the ratio set on the image, the drawing below is in points.
    QImage picture(int(std::ceil(pinWidth * ratio)), int(std::ceil(pinHeight * ratio)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter pen(&picture);
    pen.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Starts at the tip, runs up the left side, over the top in a half circle and down the right
    // side back to the tip.
    shape.moveTo(pinWidth / 2, pinHeight - 0.5);
    shape.cubicTo(pinWidth / 2 - 2, 20, 1, 16, 1, 10.5);
    shape.arcTo(QRectF(1, 1, pinWidth - 2, pinWidth - 2), 180, -180);
    shape.cubicTo(pinWidth - 1, 16, pinWidth / 2 + 2, 20, pinWidth / 2, pinHeight - 0.5);
    pen.fillPath(shape, toQColor(tint));
    pen.setPen(QPen(toQColor(tint).darker(150), 1));
    pen.drawPath(shape);
    pen.setPen(Qt::NoPen);
    pen.setBrush(Qt::white);
    pen.drawEllipse(QPointF(pinWidth / 2, 11), 3.5, 3.5);
    // The painter has to let go of the image before the image is moved into the map.
    pen.end();
    return pictures.emplace(key, std::move(picture)).first->second;
}

void paintPins(QPainter& painter, const kit::MapView& map, const Projection& projection, PinLayerCache& layers)
{
    // Pictures are made for the pixel density of the target, so the ratio is part of their key.
    double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    std::vector<PinLayerCache::Pin> pins;
    pins.reserve(map.subviews().size());
    for (const auto& subview : map.subviews()) {
        auto* view = dynamic_cast<const kit::AnnotationView*>(subview.get());
        // Subviews of other kinds, hidden views and views without an annotation give no pin.
        if (!view || view->isHidden() || !view->annotation())
            continue;
        auto* pin = dynamic_cast<const kit::PinAnnotationView*>(view);
        // An annotation view that isn't a pin view is still drawn as a pin, in the default tint.
        kit::Color tint = pin ? pin->pinTintColor() : kit::PinAnnotationView::defaultTint();
        // The corner offset of (-11, -32) puts the middle of the picture's bottom edge, where the
        // tip is, on the coordinate.
        pins.push_back({mercator(view->annotation()->coordinate()), &pictureAt(tint, ratio), {-pinWidth / 2, -pinHeight}});
    }
    layers.paint(painter, &map, {projection.centre, projection.scale, projection.size, ratio}, pins);
}

void paintUserLocation(QPainter& painter, const kit::MapView& map, const Projection& projection)
{
    if (!map.isUserLocationVisible())
        return;
    QPointF centre = projection.toView(map.userLocation()->coordinate());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 122, 255, 50));
    // Three discs on one centre, largest first: a faint halo, a white disc, and a blue one that
    // leaves a white ring 2 points wide.
    painter.drawEllipse(centre, 18, 18);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 8, 8);
    painter.setBrush(userColour);
    painter.drawEllipse(centre, 6, 6);
    painter.restore();
}

void paintCallout(QPainter& painter, const kit::MapView& map, const Projection& projection)
{
    const auto& selected = map.selectedAnnotation();
    const kit::AnnotationView* view = selected ? map.viewForAnnotation(*selected) : nullptr;
    // Nothing is drawn without a selection, without a view for it, or while that view's callout is
    // closed.
    if (!view || !view->isCalloutShown())
        return;
    QFont titleFont;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    QFont subtitleFont;
    subtitleFont.setPixelSize(12);
    QString title = QString::fromStdString(selected->title());
    QString subtitle = QString::fromStdString(selected->subtitle());
    const auto& accessory = view->leftCalloutAccessoryView();
    double accessoryWidth = accessory ? accessory->frame().width() + 8 : 0;
    double accessoryHeight = accessory ? accessory->frame().height() : 0;
    double textWidth = std::max(QFontMetricsF(titleFont).horizontalAdvance(title),
                                QFontMetricsF(subtitleFont).horizontalAdvance(subtitle));
    // The cap leaves 4 points free at both sides of the map. It also keeps the upper bound of the
    // clamp below from falling under 4, which std::clamp requires: in a map 200 wide the bubble is
    // at most 192, and both bounds are then 4.
    double width = std::min(8 + accessoryWidth + textWidth + 12, projection.size.width() - 8);
    // Two lines of text need 36 points, so the bubble is at least 46 high; an accessory 50 high
    // makes it 60.
    double height = std::max(accessoryHeight, 36.0) + 10;
    QPointF tip = projection.toView(selected->coordinate());
    // Centred over the pin unless that would leave the map: a bubble 120 wide over a pin at x 20
    // would start at -40 and is moved to 4.
    double left = std::clamp(tip.x() - width / 2, 4.0, projection.size.width() - width - 4);
    // The bottom lies 40 points above the coordinate: 32 for the pin and 8 for the pointer, whose
    // end thus touches the top of the pin.
    QRectF bubble(left, tip.y() - pinHeight - 8 - height, width, height);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(bubble, 8, 8);
    QPolygonF pointer;
    // Placed by the pin and not by the bubble's middle, so it still points at the pin when the
    // bubble was moved sideways.
    pointer << QPointF(tip.x() - 8, bubble.bottom() - 1) << QPointF(tip.x(), bubble.bottom() + 8)
            << QPointF(tip.x() + 8, bubble.bottom() - 1);
    shape.addPolygon(pointer);
    shape.setFillRule(Qt::WindingFill);
    painter.fillPath(shape.simplified(), QColor(0, 0, 0, 40));
    // The grey shape stays behind as a shadow showing 1 point below. Everything drawn from here
    // on, accessory and text included, moves up with the white bubble.
    painter.translate(0, -1);
    painter.fillPath(shape.simplified(), Qt::white);
    if (accessory)
        ViewPainter().paintAt(painter, *accessory, {bubble.left() + 5, bubble.top() + 5});
    double textLeft = bubble.left() + 8 + accessoryWidth;
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    // The title takes 6 to 24 points from the top and the subtitle 26 to 42, which fits the least
    // height of 46.
    painter.drawText(QRectF(textLeft, bubble.top() + 6, textWidth + 4, 18), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(QColor(110, 110, 115));
    painter.setFont(subtitleFont);
    painter.drawText(QRectF(textLeft, bubble.top() + 26, textWidth + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    painter.restore();
}

void paintCredit(QPainter& painter, QSizeF size)
{
    QFont font;
    font.setPixelSize(9);
    // The credit holds characters outside ASCII, so it is decoded explicitly as UTF-8.
    QString text = QString::fromUtf8(MapPainter::credit);
    double width = QFontMetricsF(font).horizontalAdvance(text) + 8;
    QRectF box(size.width() - width, size.height() - 14, width, 14);
    painter.fillRect(box, QColor(255, 255, 255, 190));
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(box, Qt::AlignCenter, text);
}

}

void MapPainter::paint(QPainter& painter, const kit::MapView& map) const
{
    QSizeF size(map.bounds().width(), map.bounds().height());
    // An empty map has no usable scale: Projection::visible would divide by zero.
    if (size.isEmpty())
        return;
    // Asked once per frame, because the call also advances the animator's record of what was
    // drawn; the steps below must use this one projection.
    Projection projection = Projection::of(m_animator.regionToDraw(map), size);
    painter.save();
    // Outlines and pins reach past the map's edges; the clip keeps them off the views around it.
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(0, 0), size), seaColour);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLand(painter, projection);
    paintNames(painter, projection);
    paintUserLocation(painter, map, projection);
    // The cache is held by reference, so this const method can still update it.
    paintPins(painter, map, projection, m_pinLayers);
    paintCallout(painter, map, projection);
    paintCredit(painter, size);
    painter.restore();
}

}
