// Installs the DXF and HPGL writers of the save road and the importers of Open and Merge.
#pragma once

void InstallExchangeFiles();
