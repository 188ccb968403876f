// The program: the front-end layer lends its services to the layers below,
// then the engine runs.
#include "engine/program_startup.h"
#include "protocols/front_end_services.h"

int main(int argc, char** argv) {
  return OrvexStartup::RunProgram(argc, argv, OrvexInterfaces::FrontEndServices());
}
