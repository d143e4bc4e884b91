// The rounding a sprite gets on open follows Options/DecimalPrecision: a
// negative value turns it off (the sprite opens as it is), a value in range
// is handed on, a larger one is held to 5; a recovery copy and an open
// without rounding get none.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/Settings.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "svg/document/qvSvgDocument.h"

namespace sprite_open_precision_test {

const std::string kSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M5,6.41L6.41,5L17,15.59Z\"/></symbol></svg>";

// Takes every text for a sprite and notes the precision it was handed.
class PrecisionRecorder : public sw::SpriteRoadService {
public:
    explicit PrecisionRecorder(std::vector<std::optional<int>>& seen) : m_seen(seen) {}
    bool IsSymbolSprite(const std::string&) const override { return true; }
    bool CreateSpriteSession(const std::string&, const wxString&, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>&, wxString&) const override
    {
        m_seen.push_back(precision);
        return false;
    }

private:
    std::vector<std::optional<int>>& m_seen;
};

TEST(SpriteOpenPrecision, TheSettingDecidesTheRoundingOnOpen)
{
    const sw::Settings saved = sw::CurrentSettings();
    std::vector<std::optional<int>> seen;
    std::unique_ptr<sw::SpriteRoadService> previous =
        sw::InstallSpriteRoadService(std::make_unique<PrecisionRecorder>(seen));
    struct Case {
        int setting;
        bool recovery;
        bool applyPrecision;
        std::optional<int> handed;
    };
    const Case cases[] = {
        {-1, false, true, std::nullopt},
        {0, false, true, 0},
        {3, false, true, 3},
        {9, false, true, 5},
        {2, true, true, std::nullopt},
        {2, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        sw::Settings settings = saved;
        settings.decimalPrecision = c.setting;
        sw::SetCurrentSettings(settings);
        seen.clear();
        swsvg::SvgSourceDiagnostic diagnostic;
        bool declined = false;
        const sw::DocumentRoadSeams seams;
        sw::PrepareDocumentForEditing(kSprite, wxS("/icons/sprite.svg"), c.recovery, diagnostic, declined, false,
                                      c.applyPrecision, seams);
        ASSERT_FALSE(seen.empty()) << c.setting;
        EXPECT_EQ(seen.front(), c.handed) << "setting " << c.setting << ", recovery " << c.recovery;
    }
    sw::InstallSpriteRoadService(std::move(previous));
    sw::SetCurrentSettings(saved);
}

}  // namespace sprite_open_precision_test
