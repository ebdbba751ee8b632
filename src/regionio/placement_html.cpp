/*
 * Builds a single HTML page that shows a placement on a Leaflet map, with Leaflet's own style and
 * script written into it. placement_html composes a legend, then writes the GeoJSON and a few
 * settings as JavaScript constants, followed by a fixed script that reads them. That script draws
 * the features role by role, picking them by the "role" property placement_geojson writes, and
 * frames the view below the legend. Map tiles are fetched from OpenStreetMap, and only when the
 * coordinates belong on Earth.
 */
#include "regionio/placement_html.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "regionio/leaflet_assets.h"
#include "regionio/placement_svg.h"
#include "regionio/placement_title.h"

namespace polycover {

namespace {

// Text inside a script element ends at the first "</": JSON may hold one in
// a string (an attribute of the input feature), where "<\/" means the same.
std::string script_safe(const std::string& text) {
    // Each character is copied, and a backslash is put between a "<" and a "/" that follows it:
    // "</b>" becomes "<\/b>". A "<" at the very end has nothing after it and stays as it is.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') out += '\\';
    }
    return out;
}

// A JavaScript string literal of `text` (a JSON string is one), any byte
// that is no UTF-8 replaced.
std::string script_string(const std::string& text) {
    // The dump adds the quotes and escapes quotes, backslashes and line breaks inside the text, so
    // the result can stand directly after an equals sign in the script.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Leaflet fills its container, so html, body and #map all need a height or the map would collapse
// to nothing. The border-box of .fixed-site keeps its border within the 10 pixel marker icon, and
// the legend's key uses the same class.
constexpr const char* kPageStyle = R"(
html, body, #map { height: 100%; margin: 0; }
#map { background: #f4f4f0; }
.legend { background: white; padding: 6px 10px; font: 14px sans-serif; border-radius: 4px;
          box-shadow: 0 1px 4px rgba(0, 0, 0, 0.3); max-width: 28em; }
.legend h1 { font-size: 16px; margin: 0 0 4px 0; }
.legend .key { display: inline-block; width: 12px; height: 12px; margin-right: 4px; vertical-align: middle; }
.label { background: transparent; border: none; box-shadow: none; color: #163d7a; font: 11px sans-serif;
         padding: 0; }
.label::before { display: none; }
.fixed-site { background: #ff8c00; border: 1px solid black; box-sizing: border-box; }
.allowed-key { background: repeating-linear-gradient(45deg, #1a9641 0 2px, transparent 2px 6px); }
)";

// Draws `placement` (a GeoJSON FeatureCollection), on tiles when `on_earth`.
constexpr const char* kPageScript = R"(
// The GeoJSON cuts a placement across the antimeridian there; Leaflet's plane
// goes on past 180, so on Earth each longitude is drawn within half a turn
// of the region's first one and the parts meet again.
const firstPosition = coordinates => Array.isArray(coordinates[0]) ? firstPosition(coordinates[0]) : coordinates;
const regionFeature = placement.features.find(feature => feature.properties.role === 'region');
const meridian = regionFeature ? firstPosition(regionFeature.geometry.coordinates)[0] : 0;
const coordsToLatLng = onEarth
  ? c => L.latLng(c[1], c[0] - 360 * Math.round((c[0] - meridian) / 360))
  : L.GeoJSON.coordsToLatLng;
const roles = role => ({ filter: feature => feature.properties.role === role, coordsToLatLng });
const map = L.map('map', onEarth ? { zoomSnap: 0 } : { crs: L.CRS.Simple, minZoom: -40, maxZoom: 40, zoomSnap: 0 });
if (onEarth) {
  L.tileLayer('https://tile.openstreetmap.org/{z}/{x}/{y}.png', {
    maxZoom: 19, attribution: '&copy; <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors'
  }).addTo(map);
}
const escaped = text => String(text).replace(/[&<>"']/g, c => '&#' + c.charCodeAt(0) + ';');
const region = L.geoJSON(placement, Object.assign(roles('region'), {
  style: { color: '#3f6b2f', weight: 2, fillColor: '#dcebd2', fillOpacity: onEarth ? 0.3 : 0.8 }
})).addTo(map);
L.geoJSON(placement, Object.assign(roles('sites_in'), {
  style: { color: '#1a9641', weight: 2, fillColor: '#1a9641', fillOpacity: 0.15 }, interactive: false
})).addTo(map);
L.geoJSON(placement, Object.assign(roles('sites_outside'), {
  style: { color: '#e31a1c', weight: 2, dashArray: '6 3', fillColor: '#e31a1c', fillOpacity: 0.3 },
  interactive: false
})).addTo(map);
L.geoJSON(placement, Object.assign(roles('circle'), {
  style: { color: '#2f6fd0', weight: 2, fillColor: '#2f6fd0', fillOpacity: 0.12 }, interactive: false
})).addTo(map);
L.geoJSON(placement, Object.assign(roles('farthest'), {
  pointToLayer: (feature, at) => L.circleMarker(at, { radius: 6, color: '#d62728', weight: 2, fill: false })
    .bindPopup('farthest point, at distance ' + feature.properties.distance + unit + ' from its nearest centre')
})).addTo(map);
L.geoJSON(placement, Object.assign(roles('centre'), {
  pointToLayer: (feature, at) => {
    const p = feature.properties;
    // Squares, not dots: the sites kept read apart from the new ones
    // without colour too.
    const marker = (p.fixed
      ? L.marker(at, { icon: L.divIcon({ className: 'fixed-site', iconSize: [10, 10] }) })
      : L.circleMarker(at, { radius: 4, color: '#163d7a', weight: 1, fillColor: '#163d7a', fillOpacity: 1 }))
      .bindPopup((p.fixed ? 'fixed site ' : 'centre ') + p.index + '<br>' + escaped(p.x) + ', ' + escaped(p.y));
    if (labelled) marker.bindTooltip(String(p.index), { permanent: true, direction: 'right', className: 'label' });
    return marker;
  }
})).addTo(map);
const legend = L.control({ position: 'topright' });
legend.onAdd = () => {
  const box = L.DomUtil.create('div', 'legend');
  box.innerHTML = legendHtml;
  return box;
};
legend.addTo(map);
// The placement below the legend, not under it; a forbidden zone may reach
// far past the rest and is shown only where it meets it.
const framed = { filter: feature => feature.properties.role !== 'sites_outside', coordsToLatLng };
map.fitBounds(L.geoJSON(placement, framed).getBounds(),
              { paddingTopLeft: [20, legend.getContainer().offsetHeight + 20], paddingBottomRight: [20, 30] });
// Plane coordinates without a CRS have no metres to show.
if (onEarth) L.control.scale({ imperial: false }).addTo(map);
)";

}  // namespace

// The geojson must be the text placement_geojson made of the same map: the page's script looks for
// its roles and properties, while the title, the legend and the settings come from the map itself.
std::string placement_html(const PlacementMap& map, const std::string& geojson) {
    // Switches the script between tiles with a metric scale and Leaflet's plain plane. On Earth it
    // also shifts longitudes by whole turns: with the region's first longitude at 179, a point at
    // -179 is drawn at 181, beside it and not across the world.
    const bool on_earth = map.facts.geographic || !map.facts.crs.empty();
    // Decides both the permanent index labels on the markers and the legend line that explains
    // them, so the two cannot disagree.
    const bool labelled = map.centres.size() <= kMostLabelledCentres;
    // Escaped once for both uses: the title element, and the legend heading that the script
    // assigns to innerHTML.
    const std::string title = markup_escaped(placement_title(map));
    std::ostringstream legend;
    // The colours repeat those of the layer styles in kPageScript, so a change to one needs the
    // same change to the other.
    legend << "<h1>" << title << "</h1>"
           << R"(<span class="key" style="background:#dcebd2;border:2px solid #3f6b2f"></span>region )"
           << R"(<span class="key" style="border:2px solid #2f6fd0;border-radius:6px"></span>circles )"
           << R"(<span class="key" style="background:#163d7a;border-radius:6px"></span>)"
           << (map.facts.fixed > 0 ? "new centres " : "centres ");
    // Shown only when some sites are fixed, the same test that turns "centres" into "new centres"
    // above.
    if (map.facts.fixed > 0) legend << R"(<span class="key fixed-site"></span>fixed sites (kept) )";
    if (!map.allowed_zones.empty()) {
        legend << R"(<span class="key allowed-key" style="border:2px solid #1a9641"></span>allowed zones )";
    }
    // The background is the script's zone fill written out: #e31a1c is 227, 26, 28, at the same
    // opacity of 0.3.
    if (!map.forbidden_zones.empty()) {
        legend << R"(<span class="key" style="background:rgba(227,26,28,0.3);border:2px dashed #e31a1c"></span>)"
               << "forbidden zones ";
    }
    legend << R"(<span class="key" style="border:2px solid #d62728;border-radius:6px"></span>farthest points)";
    if (labelled) legend << "<br>labels: centre index from 0, the order of the best placement file";
    // The same condition makes the script leave out the tiles and the scale bar.
    if (!on_earth) legend << "<br>plane coordinates without a CRS";

    std::ostringstream out;
    // The order matters. Leaflet's script comes before the page's, which calls it; the map element
    // comes before the script that looks it up; and the five constants come before kPageScript,
    // which reads them by name. The GeoJSON goes in as it is, since JSON text is also a JavaScript
    // expression. The legend is first quoted as a string and then has its closing tags broken up:
    // "</h1>" is written as "<\/h1>", which JavaScript reads back as "</h1>".
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << title << "</title>\n"
        << "<style>\n" << leaflet_style() << "\n</style>\n"
        << "<style>" << kPageStyle << "</style>\n"
        << "<script>\n" << leaflet_script() << "\n</script>\n"
        << "</head>\n<body>\n<div id=\"map\"></div>\n<script>\n"
        << "const placement = " << script_safe(geojson) << ";\n"
        << "const onEarth = " << (on_earth ? "true" : "false") << ";\n"
        << "const labelled = " << (labelled ? "true" : "false") << ";\n"
        << "const unit = " << script_safe(script_string(unit_suffix(map))) << ";\n"
        << "const legendHtml = " << script_safe(script_string(legend.str())) << ";\n"
        << kPageScript << "</script>\n</body>\n</html>\n";
    return out.str();
}

}  // namespace polycover
