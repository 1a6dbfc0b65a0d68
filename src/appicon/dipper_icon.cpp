#include "appicon/dipper_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "display/geometry.h"
#include "display/line_raster.h"
#include "display/numbers.h"
#include "viewer/projection.h"
#include "viewer/scene_catalogue.h"

namespace appicon {

namespace {

constexpr int firstStar = 0, lastStar = 7, firstLine = 11, lastLine = 17;
constexpr std::uint8_t starColour = 15, rimColour = 14;

struct Point {
    double x = 0;
    double y = 0;
};

struct Segment {
    Point from;
    Point to;
    int colour = 0;
};

// The figure in window units, v growing downwards as on the screen.
struct Figure {
    std::vector<Point> stars;
    std::vector<Segment> lines;
};

Point projected(const viewer::ViewerState& state, int firstField) {
    const viewer::WindowPoint p = viewer::recordPoint(state, firstField);
    return {p.u, p.v};
}

Figure startViewFigure() {
    viewer::ViewerState state;
    viewer::initSceneCatalogue(state);
    viewer::setStartView(state);
    Figure figure;
    for (int i = firstStar; i <= lastStar; ++i) {
        // The unnamed companion sits two units from its neighbour: at icon sizes it would only
        // swell that dot, so only the seven named stars are drawn.
        if (state.starNames[i].empty()) continue;
        viewer::splitSceneRecord(state, state.sceneRecords[i]);
        figure.stars.push_back(projected(state, 1));
    }
    for (int i = firstLine; i <= lastLine; ++i) {
        viewer::splitSceneRecord(state, state.sceneRecords[i]);
        figure.lines.push_back({projected(state, 1), projected(state, 4), viewer::recordColour(state)});
    }
    return figure;
}

// Maps window units to pixels so the figure's bounding box sits centred inside the margin.
class Fit {
public:
    Fit(const Figure& figure, int size, double margin) {
        std::vector<Point> all = figure.stars;
        for (const Segment& s : figure.lines) all.insert(all.end(), {s.from, s.to});
        const auto [minX, maxX] =
            std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.x < b.x; });
        const auto [minY, maxY] =
            std::minmax_element(all.begin(), all.end(), [](Point a, Point b) { return a.y < b.y; });
        const double width = maxX->x - minX->x, height = maxY->y - minY->y;
        scale_ = (size - 2 * margin) / std::max(width, height);
        offsetX_ = size / 2.0 - scale_ * (minX->x + maxX->x) / 2;
        offsetY_ = size / 2.0 - scale_ * (minY->y + maxY->y) / 2;
    }
    Point operator()(Point p) const { return {offsetX_ + scale_ * p.x, offsetY_ + scale_ * p.y}; }

private:
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

class Canvas {
public:
    explicit Canvas(int size) : image_{size, size, std::vector<std::uint8_t>(std::size_t(size) * size, 0)} {}

    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < image_.width && y < image_.height)
            image_.pixels[std::size_t(y) * image_.width + x] = colour;
    }

    // A line `thickness` pixels wide: a square brush walked along the one-pixel line.
    void line(Point from, Point to, int thickness, std::uint8_t colour) {
        const display::PixelRect clip{0, 0, image_.width - 1, image_.height - 1};
        const auto pixel = [](Point p) { return display::PixelPoint{int(std::floor(p.x)), int(std::floor(p.y))}; };
        display::rasterLine(pixel(from), pixel(to), clip, [&](int x, int y) {
            for (int dy = 0; dy < thickness; ++dy)
                for (int dx = 0; dx < thickness; ++dx) set(x + dx - thickness / 2, y + dy - thickness / 2, colour);
        });
    }

    // A round dot on the pixel grid: every size draws the same shape for every star, wherever the
    // star falls inside its pixel.
    void dot(Point centre, double radius, std::uint8_t colour) {
        const int cx = int(std::floor(centre.x)), cy = int(std::floor(centre.y));
        const int reach = int(radius);
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (dx * dx + dy * dy <= radius * radius) set(cx + dx, cy + dy, colour);
    }

    display::IndexedImage take() { return std::move(image_); }

private:
    display::IndexedImage image_;
};

}  // namespace

display::IndexedImage drawDipperIcon(int size) {
    if (size < 8) throw std::invalid_argument("icon size below 8");
    // Dots, lines and margin grow with the icon, so every size keeps the same proportions.
    const double starRadius = 0.5 + size / 64.0;
    const int lineThickness = std::max(1, size / 128);
    const Figure figure = startViewFigure();
    const Fit fit(figure, size, starRadius + size / 16.0);
    Canvas canvas(size);
    for (const Segment& s : figure.lines) canvas.line(fit(s.from), fit(s.to), lineThickness, std::uint8_t(s.colour));
    for (const Point& star : figure.stars) {
        canvas.dot(fit(star), starRadius, rimColour);
        canvas.dot(fit(star), starRadius / 2, starColour);
    }
    return canvas.take();
}

}  // namespace appicon
