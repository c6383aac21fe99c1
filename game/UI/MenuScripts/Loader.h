// A loader object that shows its spinner as soon as it is activated and deactivates itself
// once the spinner's hide animation has finished: its owner only switches it on and asks it
// to stop.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace UI {

class LoaderWithSpinner;

class Loader : public engine::ComponentOf<Loader> {
  public:
    explicit Loader(LoaderWithSpinner* spinner = nullptr);

    void StopAnimating();

    void Awake() override;
    void OnEnable() override;

  private:
    void SpinnerHidden();

    engine::Ref<LoaderWithSpinner> m_Spinner;
};

} // namespace UI
