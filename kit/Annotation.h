#pragma once

// Annotations: the things a map marks. A PointAnnotation is a pin the program places
// (title, subtitle, coordinate); the map's own UserLocation stands for the device's
// position while the map shows it.
//
//   auto pin = std::make_shared<kit::PointAnnotation>();
//   pin->setTitle(event->title);
//   pin->setSubtitle(event->category);
//   pin->setCoordinate(placemark->coordinate);
//   mapView->showAnnotations({pin}, kit::Animated::no);

#include "kit/Coordinate.h"
#include "kit/Localization.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class Annotation {
public:
    virtual ~Annotation() = default;

    LocationCoordinate2D coordinate() const { return m_coordinate; }
    void setCoordinate(LocationCoordinate2D coordinate) { m_coordinate = coordinate; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& subtitle() const { return m_subtitle; }
    void setSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }

    // Whether this is the map's marker of the device's own position.
    virtual bool isUserLocation() const { return false; }

private:
    LocationCoordinate2D m_coordinate;
    std::string m_title;
    std::string m_subtitle;
};

using AnnotationPtr = std::shared_ptr<Annotation>;

class PointAnnotation : public Annotation {};

// The device's position on a map; its coordinate is known once a position arrived.
class UserLocation : public Annotation {
public:
    UserLocation() { setTitle(localized("kit", "My Location")); }
    bool isUserLocation() const override { return true; }
    bool isLocated() const { return m_located; }
    void setLocated(bool located) { m_located = located; }

private:
    bool m_located = false;
};

}
