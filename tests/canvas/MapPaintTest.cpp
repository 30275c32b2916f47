// Painting a map into an off-screen bitmap, as the paint handler and the
// image exports do: the pixels of the central topic, branches, knobs, text,
// relationship lines and the objects around the trees.
#include "MapViewFixture.h"

TEST(MapPaintTest, SampleMapShowsEveryKindOfObject)
{
    TestView view;
    SampleMap sample(view);
    RenderedMap image(view, 900, 600);
    image.Save("map-sample");
}
