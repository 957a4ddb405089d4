// IFC4 building models of any number of products.
#include "ModelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace morvbench {

namespace {

// Writes instances with ids counting up from 1.
class Writer {
 public:
  // The whole STEP text: beginModel replaces it with the header, add appends one instance line at
  // a time, and each generator appends the trailer before returning it.
  std::string text;

  template <typename... Args>
  long add(const std::string& format, Args... args) {
    // A first pass with no buffer only measures: snprintf returns the length without the
    // terminator.
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    // One extra byte for the terminator that the second snprintf writes.
    std::string instance(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(instance.data(), instance.size(), format.c_str(), args...);
    // Drops that terminator so only the instance text is spliced in.
    instance.pop_back();
    // Each line reads "#<id>=<instance>;" as in the DATA section of a STEP file.
    text += "#" + std::to_string(next_) + "=" + instance + ";\n";
    return next_++;
  }

  // A global id of 22 characters, unique within the model.
  std::string guid() {
    // A 64-symbol alphabet, so each position holds six bits of the counter.
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::string id(22, '0');
    unsigned long long n = ++guids_;
    // Writes the counter in base 64 from the right, leaving the rest '0'. The first call gives 21
    // zeros then '1'. A count of 64 ends in "10". Index 0 is never written because the loop stops
    // at i > 0.
    for (size_t i = 21; n && i > 0; --i, n /= 64) id[i] = digits[n % 64];
    return id;
  }

 private:
  // Starts at 1 so the first instance is #1.
  long next_ = 1;
  // Pre-incremented in guid, so the first id encodes 1 and no two calls in one Writer give the
  // same text.
  unsigned long long guids_ = 0;
};

// The four leading attributes of every relation: the guid, taken by this %s and so passed as the
// first argument after the format, then three unset ones.
const char* const kRelation = "'%s',$,$,$";

// The header and what every model holds before its products: the world placement, the body context, metres,
// and the project, site and building aggregated in turn.
struct Frame {
  long origin, world, body, buildingPlace, building;
};

// Must run on a fresh Writer before any other add: it overwrites w.text with the header. The view,
// file name and schema are pasted into the header as given, and the timestamp is a constant, so
// the same arguments always give the same text.
Frame beginModel(Writer& w, const char* view, const char* file, const char* schema) {
  w.text = std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [") + view + "]'),'2;1');\n" +
           "FILE_NAME('" + file + "','2024-01-01T00:00:00',('morv'),('morv'),'MorvIFC bench','MorvIFC bench','');\n" +
           "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n";
  Frame f{};
  f.origin = w.add("IFCCARTESIANPOINT((0.,0.,0.))");
  f.world = w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", f.origin);
  // A 3-dimensional context with precision 1.E-05, placed at the world placement.
  const long context = w.add("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#%ld,$)", f.world);
  f.body = w.add("IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#%ld,$,.MODEL_VIEW.,$)", context);
  const long length = w.add("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
  const long units = w.add("IFCUNITASSIGNMENT((#%ld))", length);
  // guid() returns a temporary whose c_str stays valid until the end of this full expression, long
  // enough for add to format it.
  const long project = w.add("IFCPROJECT('%s',$,'Generated',$,$,$,$,(#%ld),#%ld)", w.guid().c_str(), context, units);
  const long sitePlace = w.add("IFCLOCALPLACEMENT($,#%ld)", f.world);
  const long site = w.add("IFCSITE('%s',$,'Site',$,$,#%ld,$,$,.ELEMENT.,$,$,$,$,$)", w.guid().c_str(), sitePlace);
  // The building is placed relative to the site's placement, so storeys placed relative to it
  // inherit the whole chain.
  f.buildingPlace = w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", sitePlace, f.world);
  f.building =
      w.add("IFCBUILDING('%s',$,'Building',$,$,#%ld,$,$,.ELEMENT.,$,$,$)", w.guid().c_str(), f.buildingPlace);
  // Project aggregates site, then site aggregates building. This gives the spatial tree that
  // storeys and products hang from.
  w.add("IFCRELAGGREGATES(" + std::string(kRelation) + ",#%ld,(#%ld))", w.guid().c_str(), project, site);
  w.add("IFCRELAGGREGATES(" + std::string(kRelation) + ",#%ld,(#%ld))", w.guid().c_str(), site, f.building);
  return f;
}

}  // namespace

// With products = 0 the storey loop never runs, and the model holds only the frame and the shared
// pieces.
std::string GenerateModel(size_t products) {
  Writer w;
  const Frame f = beginModel(w, "DesignTransferView", "generated.ifc", "IFC4");
  const long origin = f.origin, world = f.world, body = f.body, buildingPlace = f.buildingPlace, building = f.building;
  // These two directions are the axis and reference direction of every product placement and the
  // extrusion direction of every solid.
  const long zAxis = w.add("IFCDIRECTION((0.,0.,1.))");
  const long xAxis = w.add("IFCDIRECTION((1.,0.,0.))");

  // Shared pieces: the wall's and opening's profiles, the column's polyline profile, the furniture's mapped
  // representation and a style.
  const long place2d = w.add("IFCAXIS2PLACEMENT2D(#%ld,$)", w.add("IFCCARTESIANPOINT((0.,0.))"));
  const long wallProfile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%ld,4.,0.25)", place2d);
  const long openingProfile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%ld,1.,0.5)", place2d);
  const long slabProfile = w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%ld,4.,4.)", place2d);
  std::vector<long> outline;
  // A regular hexagon of radius 0.2: angles step by 2π/6, starting on +x.
  for (int k = 0; k < 6; ++k) {
    const double angle = k * 6.283185307179586 / 6;
    char point[96];
    // Formatted into a buffer first, then added through "%s", because the coordinates are doubles
    // computed here.
    std::snprintf(point, sizeof point, "IFCCARTESIANPOINT((%.6f,%.6f))", 0.2 * std::cos(angle), 0.2 * std::sin(angle));
    outline.push_back(w.add("%s", point));
  }
  std::string outlineList;
  for (long id : outline) outlineList += "#" + std::to_string(id) + ",";
  // Repeats the first point to close the polyline, so six ids give seven references, e.g.
  // "#p,…,#p+5,#p".
  outlineList += "#" + std::to_string(outline.front());
  const long columnProfile = w.add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#%ld)",
                                   w.add("IFCPOLYLINE((%s))", outlineList.c_str()));
  // The 4 × 0.25 wall rectangle is centred at (2, 0.125), so the wall covers x 0 to 4 and y 0 to
  // 0.25 from its product's placement.
  const long wallSolidPlace = w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("IFCCARTESIANPOINT((2.,0.125,0.))"));
  // Same x and y as the wall but raised 0.8; extruded 1.5, the opening spans z 0.8 to 2.3 of the 3
  // m wall. Its 0.5 depth exceeds the 0.25 thickness, so it passes right through.
  const long openingSolidPlace = w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("IFCCARTESIANPOINT((2.,0.125,0.8))"));
  // Starting at z = -0.2 and extruded 0.2, the slab's top lies at the storey level and covers x
  // and y 0 to 4.
  const long slabSolidPlace = w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("IFCCARTESIANPOINT((2.,2.,-0.2))"));
  const long tablePlace = w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("IFCCARTESIANPOINT((0.5,0.5,0.7))"));
  const long tableTop = w.add("IFCEXTRUDEDAREASOLID(#%ld,#%ld,#%ld,0.05)",
                              w.add("IFCRECTANGLEPROFILEDEF(.AREA.,$,#%ld,1.,1.)", place2d), tablePlace, zAxis);
  const long tableRepresentation =
      w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','SweptSolid',(#%ld))", body, tableTop);
  // The table's shape is defined once here. Every furnishing element draws it through its own
  // mapped item, with a unit transformation at the origin.
  const long tableMap = w.add("IFCREPRESENTATIONMAP(#%ld,#%ld)", world, tableRepresentation);
  const long colour = w.add("IFCCOLOURRGB($,0.8,0.4,0.2)");
  const long rendering = w.add("IFCSURFACESTYLERENDERING(#%ld,0.,$,$,$,$,$,$,.NOTDEFINED.)", colour);
  // One style is shared by every product's item through the styled items added per product.
  const long style = w.add("IFCSURFACESTYLE('Brick',.BOTH.,(#%ld))", rendering);
  // Six vertices of an octahedron. The face set below refers to them by 1-based index, with 1 and
  // 6 as the poles.
  const long pointList = w.add(
      "IFCCARTESIANPOINTLIST3D(((0.,0.,0.5),(0.5,0.,0.),(0.,0.5,0.),(-0.5,0.,0.),(0.,-0.5,0.),(0.,0.,-0.5)))");

  // Product i lands on storey i / 1000. For example, products = 2500 gives storeys 0, 1 and 2
  // holding 1000, 1000 and 500 products.
  const size_t perStorey = 1000;
  const size_t columns = 40;
  // first walks 0, 1000, 2000, … and each pass writes one storey with its own placement,
  // aggregation and containment relation.
  for (size_t first = 0; first < products; first += perStorey) {
    const size_t storeyIndex = first / perStorey;
    char elevation[64];
    // Storeys stand 3 m apart: storey 2 gets the point (0.,0.,6.0), and the same value is written
    // as its elevation attribute.
    std::snprintf(elevation, sizeof elevation, "IFCCARTESIANPOINT((0.,0.,%.1f))", 3.0 * static_cast<double>(storeyIndex));
    const long storeyPlace =
        w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", buildingPlace, w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("%s", elevation)));
    const long storey = w.add("IFCBUILDINGSTOREY('%s',$,'Storey %zu',$,$,#%ld,$,$,.ELEMENT.,%.1f)", w.guid().c_str(),
                              storeyIndex, storeyPlace, 3.0 * static_cast<double>(storeyIndex));
    w.add("IFCRELAGGREGATES(" + std::string(kRelation) + ",#%ld,(#%ld))", w.guid().c_str(), building, storey);
    std::string contained;
    // Stops at the storey's 1000th product or at the last product, whichever comes first.
    for (size_t i = first; i < products && i < first + perStorey; ++i) {
      const size_t local = i - first;
      char at[96];
      // A 40-wide grid with 5 m spacing: local index 234 sits at x = 5·(234 % 40) = 170 and y =
      // 5·(234 / 40) = 25.
      std::snprintf(at, sizeof at, "IFCCARTESIANPOINT((%.1f,%.1f,0.))", 5.0 * static_cast<double>(local % columns),
                    5.0 * static_cast<double>(local / columns));
      const long placement = w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", storeyPlace,
                                   w.add("IFCAXIS2PLACEMENT3D(#%ld,#%ld,#%ld)", w.add("%s", at), zAxis, xAxis));
      long item = 0;
      const char* type = "";
      const char* representationType = "SweptSolid";
      // The kind cycles on the global index. Since 1000 is a multiple of 5, every storey starts
      // with a wall: i = 1234 gives 4, a proxy.
      switch (i % 5) {
        case 0:
          item = w.add("IFCEXTRUDEDAREASOLID(#%ld,#%ld,#%ld,3.)", wallProfile, wallSolidPlace, zAxis);
          type = "IFCWALL";
          break;
        case 1:
          item = w.add("IFCEXTRUDEDAREASOLID(#%ld,#%ld,#%ld,0.2)", slabProfile, slabSolidPlace, zAxis);
          type = "IFCSLAB";
          break;
        case 2:
          // The hexagon is centred on the origin, so the column's solid uses the world placement
          // directly.
          item = w.add("IFCEXTRUDEDAREASOLID(#%ld,#%ld,#%ld,3.)", columnProfile, world, zAxis);
          type = "IFCCOLUMN";
          break;
        case 3:
          // The scale factor is 1 and the origin is (0,0,0), so the table appears exactly as in
          // its map, positioned only by the product's placement.
          item = w.add("IFCMAPPEDITEM(#%ld,#%ld)", tableMap,
                       w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#%ld,1.,$)", origin));
          type = "IFCFURNISHINGELEMENT";
          representationType = "MappedRepresentation";
          break;
        default:
          // Eight triangles over the octahedron's points, marked closed (.T.).
          item = w.add("IFCTRIANGULATEDFACESET(#%ld,$,.T.,((1,2,3),(1,3,4),(1,4,5),(1,5,2),(6,3,2),(6,4,3),(6,5,4),"
                       "(6,2,5)),$)",
                       pointList);
          type = "IFCBUILDINGELEMENTPROXY";
          representationType = "Tessellation";
          break;
      }
      // Nothing refers to the styled item; it attaches the shared style to this product's item
      // from its side.
      w.add("IFCSTYLEDITEM(#%ld,(#%ld),$)", item, style);
      const long shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(#%ld))",
                               w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','%s',(#%ld))", body, representationType, item));
      long product = 0;
      // Furnishing elements and proxies have their own attribute lists. Walls, slabs and columns
      // share one format, with the entity name used both as the type and in the name, e.g.
      // "IFCWALL 0".
      if (i % 5 == 3)
        product = w.add("IFCFURNISHINGELEMENT('%s',$,'Table %zu',$,$,#%ld,#%ld,$)", w.guid().c_str(), i, placement, shape);
      else if (i % 5 == 4)
        product = w.add("IFCBUILDINGELEMENTPROXY('%s',$,'Proxy %zu',$,$,#%ld,#%ld,$,$)", w.guid().c_str(), i, placement,
                        shape);
      else
        product = w.add("%s('%s',$,'%s %zu',$,$,#%ld,#%ld,$,$)", type, w.guid().c_str(), type, i, placement, shape);
      // Builds the comma-separated reference list without a leading comma.
      contained += (contained.empty() ? "#" : ",#") + std::to_string(product);
      // Only walls get an opening. Openings are not added to the storey's containment list, only
      // related to their wall.
      if (i % 5 == 0) {
        // The wall's opening, cut through its middle.
        const long openingSolid = w.add("IFCEXTRUDEDAREASOLID(#%ld,#%ld,#%ld,1.5)", openingProfile, openingSolidPlace, zAxis);
        const long openingShape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(#%ld))",
                                        w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','SweptSolid',(#%ld))", body, openingSolid));
        const long opening = w.add("IFCOPENINGELEMENT('%s',$,'Opening %zu',$,$,#%ld,#%ld,$,.OPENING.)", w.guid().c_str(),
                                   i, w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", placement, world), openingShape);
        w.add("IFCRELVOIDSELEMENT(" + std::string(kRelation) + ",#%ld,#%ld)", w.guid().c_str(), product, opening);
      }
    }
    // One containment relation per storey. The inner loop ran at least once, so its list is never
    // empty.
    w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + std::string(kRelation) + ",(%s),#%ld)", w.guid().c_str(),
          contained.c_str(), storey);
  }
  // Closes the DATA section and the file.
  w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
  return w.text;
}

std::string GenerateMappedBrepModel(size_t instances) {
  Writer w;
  const Frame f = beginModel(w, "CoordinationView_V2.0", "mapped.ifc", "IFC2X3");
  const long origin = f.origin, world = f.world, body = f.body, buildingPlace = f.buildingPlace, building = f.building;
  // One storey at the building's origin holds every instance.
  const long storeyPlace = w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", buildingPlace, world);
  const long storey =
      w.add("IFCBUILDINGSTOREY('%s',$,'Level 1',$,$,#%ld,$,$,.ELEMENT.,0.)", w.guid().c_str(), storeyPlace);
  w.add("IFCRELAGGREGATES(" + std::string(kRelation) + ",#%ld,(#%ld))", w.guid().c_str(), building, storey);
  const long colour = w.add("IFCCOLOURRGB($,0.6,0.5,0.4)");
  const long rendering = w.add("IFCSURFACESTYLERENDERING(#%ld,0.,$,$,$,$,$,$,.NOTDEFINED.)", colour);
  // The surface style is wrapped in a presentation style assignment before the styled items refer
  // to it.
  const long style = w.add("IFCPRESENTATIONSTYLEASSIGNMENT((#%ld))",
                           w.add("IFCSURFACESTYLE('Wood',.BOTH.,(#%ld))", rendering));

  // The maps: prisms about z whose points the faces share.
  const int kMaps = 20;
  // Ids of the 20 representation maps, indexed by k and chosen round-robin by the instances below.
  std::vector<long> maps;
  for (int k = 0; k < kMaps; ++k) {
    // Map k has 12 + 4k sides, so 12 for k = 0 and 88 for k = 19. Radius and height also grow with
    // k.
    const int sides = 12 + 4 * k;
    const double radius = 0.3 + 0.02 * k, height = 0.5 + 0.05 * k;
    std::vector<long> bottom, top;
    // For each side, a bottom point at z = 0 and a top point at the prism's height. Each point is
    // added once and shared by every face touching it.
    for (int s = 0; s < sides; ++s) {
      const double angle = s * 6.283185307179586 / sides;
      char point[128];
      std::snprintf(point, sizeof point, "IFCCARTESIANPOINT((%.6f,%.6f,0.))", radius * std::cos(angle),
                    radius * std::sin(angle));
      bottom.push_back(w.add("%s", point));
      std::snprintf(point, sizeof point, "IFCCARTESIANPOINT((%.6f,%.6f,%.3f))", radius * std::cos(angle),
                    radius * std::sin(angle), height);
      top.push_back(w.add("%s", point));
    }
    const long bottomCentre = w.add("IFCCARTESIANPOINT((0.,0.,0.))");
    char centre[96];
    std::snprintf(centre, sizeof centre, "IFCCARTESIANPOINT((0.,0.,%.3f))", height);
    const long topCentre = w.add("%s", centre);
    std::string faces;
    // Adds a loop, its outer bound and a face, and appends the face's id to faces. The lambda's
    // local name face shadows the lambda itself only inside its body.
    auto face = [&](const std::string& points) {
      const long loop = w.add("IFCPOLYLOOP((%s))", points.c_str());
      const long face = w.add("IFCFACE((#%ld))", w.add("IFCFACEOUTERBOUND(#%ld,.T.)", loop));
      faces += (faces.empty() ? "#" : ",#") + std::to_string(face);
    };
    auto ref = [](long id) { return "#" + std::to_string(id); };
    for (int s = 0; s < sides; ++s) {
      // b wraps to 0 on the last side, which closes the ring.
      const size_t a = static_cast<size_t>(s), b = static_cast<size_t>((s + 1) % sides);
      face(ref(bottom[a]) + "," + ref(bottom[b]) + "," + ref(top[b]) + "," + ref(top[a]));
      // The bottom cap lists its corners (centre, b, a), the reverse of the top cap's (centre, a,
      // b), so the two caps are wound opposite ways. Three faces per side give 36 faces for 12
      // sides.
      face(ref(bottomCentre) + "," + ref(bottom[b]) + "," + ref(bottom[a]));
      face(ref(topCentre) + "," + ref(top[a]) + "," + ref(top[b]));
    }
    const long brep = w.add("IFCFACETEDBREP(#%ld)", w.add("IFCCLOSEDSHELL((%s))", faces.c_str()));
    w.add("IFCSTYLEDITEM(#%ld,(#%ld),$)", brep, style);
    const long representation = w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','Brep',(#%ld))", body, brep);
    // Each map is placed at the world placement, so an instance's transformation alone decides
    // where it appears.
    maps.push_back(w.add("IFCREPRESENTATIONMAP(#%ld,#%ld)", world, representation));
  }

  const size_t columns = 40;
  std::string contained;
  // A 40-wide grid with 2 m spacing: instance 85 sits at (10, 4) and uses map 85 % 20 = 5.
  for (size_t i = 0; i < instances; ++i) {
    char at[96];
    std::snprintf(at, sizeof at, "IFCCARTESIANPOINT((%.1f,%.1f,0.))", 2.0 * static_cast<double>(i % columns),
                  2.0 * static_cast<double>(i / columns));
    const long placement = w.add("IFCLOCALPLACEMENT(#%ld,#%ld)", storeyPlace,
                                 w.add("IFCAXIS2PLACEMENT3D(#%ld,$,$)", w.add("%s", at)));
    const long item = w.add("IFCMAPPEDITEM(#%ld,#%ld)", maps[i % maps.size()],
                            w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#%ld,1.,$)", origin));
    const long shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(#%ld))",
                             w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','MappedRepresentation',(#%ld))", body, item));
    // The name carries the map's index, so instances sharing a map share a "Family" name.
    const long product = w.add("IFCFURNISHINGELEMENT('%s',$,'Family %zu',$,$,#%ld,#%ld,$)", w.guid().c_str(),
                               i % maps.size(), placement, shape);
    contained += (contained.empty() ? "#" : ",#") + std::to_string(product);
  }
  // All instances go into one containment relation on the single storey.
  w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + std::string(kRelation) + ",(%s),#%ld)", w.guid().c_str(),
        contained.c_str(), storey);
  w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
  return w.text;
}

std::string GenerateTerrainModel(size_t triangles) {
  Writer w;
  const Frame f = beginModel(w, "ReferenceView", "terrain.ifc", "IFC4X1");
  // side = floor(sqrt(triangles / 2)), at least 1. For 20000 triangles, side = 100, which gives
  // 101 × 101 points and 100 × 100 cells of two triangles each. For 0 or 1 triangle, side = 1 and
  // there are 2 triangles.
  const size_t side = std::max<size_t>(1, static_cast<size_t>(std::sqrt(static_cast<double>(triangles) / 2.0)));
  std::string points, corners;
  // Points go row by row, j outer and i inner, so point (i, j) has the 1-based index j·(side+1) +
  // i + 1 used below.
  for (size_t j = 0; j <= side; ++j)
    for (size_t i = 0; i <= side; ++i) {
      char point[96];
      // The separator is empty only before the first point. The grid spacing is 2 m, and the
      // heights follow 3·sin(0.3 i)·cos(0.2 j).
      std::snprintf(point, sizeof point, "%s(%.1f,%.1f,%.4f)", points.empty() ? "" : ",", 2.0 * static_cast<double>(i),
                    2.0 * static_cast<double>(j), 3.0 * std::sin(0.3 * static_cast<double>(i)) * std::cos(0.2 * static_cast<double>(j)));
      points += point;
    }
  for (size_t j = 0; j < side; ++j)
    for (size_t i = 0; i < side; ++i) {
      // a, b, c and d are the cell's corners (i,j), (i+1,j), (i,j+1) and (i+1,j+1). With side = 2
      // the first cell gives (1,2,5) and (1,4,5): the same diagonal walked in opposite turns.
      const size_t a = j * (side + 1) + i + 1, b = a + 1, c = a + side + 1, d = c + 1;
      char pair[96];
      std::snprintf(pair, sizeof pair, "%s(%zu,%zu,%zu),(%zu,%zu,%zu)", corners.empty() ? "" : ",", a, b, d, a, c, d);
      corners += pair;
    }
  const long list = w.add("IFCCARTESIANPOINTLIST3D((%s))", points.c_str());
  // .F. marks the face set as not closed, as an open terrain surface.
  const long faces = w.add("IFCTRIANGULATEDFACESET(#%ld,$,.F.,(%s),$)", list, corners.c_str());
  const long shape = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(#%ld))",
                           w.add("IFCSHAPEREPRESENTATION(#%ld,'Body','Tessellation',(#%ld))", f.body, faces));
  // The terrain uses the building's placement directly; no storey is created.
  const long ground = w.add("IFCGEOGRAPHICELEMENT('%s',$,'Terrain',$,$,#%ld,#%ld,$,.TERRAIN.)", w.guid().c_str(),
                            f.buildingPlace, shape);
  // The ground is contained straight in the building.
  w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + std::string(kRelation) + ",(#%ld),#%ld)", w.guid().c_str(), ground,
        f.building);
  w.text += "ENDSEC;\nEND-ISO-10303-21;\n";
  return w.text;
}

}  // namespace morvbench
