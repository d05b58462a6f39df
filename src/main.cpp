#include "app/application_main.h"
#include "app/static_qml_plugins.h"

int main(int argc, char *argv[])
{
    return tarvo::runApplication(argc, argv);
}
