#pragma once

// Layer: a drawing layer. Every view has one; views add sublayers to draw lines and
// shapes of their own (a field's border lines), and set the corner radius and clipping of
// their content (a round photo). Layers only hold what is to be drawn; the shell draws it.

#include "kit/Color.h"
#include "kit/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Layer {
public:
    Layer() = default;
    explicit Layer(Rect frame) : m_frame(frame) {}

    Rect frame() const { return m_frame; }
    void setFrame(Rect frame) { m_frame = frame; }

    // The colour the layer's rectangle is filled with; none draws nothing.
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { m_backgroundColor = color; }

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    // Whether content and sublayers are clipped to the (rounded) bounds.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    std::optional<Color> borderColor() const { return m_borderColor; }
    void setBorderColor(std::optional<Color> color) { m_borderColor = color; }

    // Sublayers in drawing order: later ones are drawn on top.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer) { m_sublayers.push_back(std::move(layer)); }

private:
    Rect m_frame;
    std::optional<Color> m_backgroundColor;
    double m_cornerRadius = 0;
    bool m_masksToBounds = false;
    double m_borderWidth = 0;
    std::optional<Color> m_borderColor;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
};

}
