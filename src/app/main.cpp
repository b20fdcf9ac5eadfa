#include "app/gui/Application.h"

int main(int argc, char** argv) { return kv::RunApplication(argc, argv); }
