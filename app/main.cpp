// Orbits: the program entry.
#include <cstdio>
#include <exception>

#include "app/form1.h"
#include "platform/forms.h"

int main()
{
  using platform::Application;
  // Start-up code has already run: the random seed is 0 and the surfaces'
  // trigonometry tables are built.
  Application = new platform::TApplication();
  int status = 0;
  try {
    Application->Initialize();
    Application->CreateForm(app::Form1);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbits: %s\n", e.what());
    status = 1;
  }
  delete Application;
  Application = nullptr;
  app::Form1 = nullptr;
  return status;
}
