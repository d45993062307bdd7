// A run file of our own replayed into the drawing document kept beside it: the document must
// not change unless the commands it replays change on purpose. SART_UPDATE_GOLDEN=1 rewrites
// the kept document.
#include <cstdlib>

#include "files/journaled.h"
#include "model/graphics.h"

namespace {

const std::string kData = std::string(SART_SOURCE_DIR) + "/tests/files/data/";

TEST(GoldenReplay, SessionGivesItsKeptDocument) {
  JournaledRun r;
  r.Script("replay " + kData + "session.run.yaml");
  ASSERT_TRUE(r.run.System().CommandStack.empty());
  const std::string document = r.DrawingText();
  const std::string golden = kData + "session.drawing.yaml";
  if (const char* update = std::getenv("SART_UPDATE_GOLDEN"); update && std::string(update) == "1")
    WriteAll(golden, document);
  EXPECT_EQ(document, ReadAll(golden));
  // The view after the replayed zoom window.
  const GraphicsTabData& view = r.run.Session().Screen().View();
  EXPECT_NEAR(view.scale, 800.0 / 6, 1e-9);
}

}  // namespace
