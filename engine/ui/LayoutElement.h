// Tells the layout groups the size a widget would like, or keeps it out of their layout.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class LayoutElement : public ComponentOf<LayoutElement> {
  public:
    // Negative: not set (the widget's own size is used).
    float PreferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float width) { m_PreferredWidth = width; }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float height) { m_PreferredHeight = height; }
    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool ignore) { m_IgnoreLayout = ignore; }

  private:
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    bool m_IgnoreLayout = false;
};

} // namespace engine
