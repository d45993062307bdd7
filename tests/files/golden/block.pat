
// Created by Version @VERSION@

object current_object;
point current_point;
selection current_selection;


LoadSymbol1()
{
  object symbols[3];

  if (is_function("version") == 1)
    {
   current_object=newobject("POLY", 16777216,"NONE","SOLID_LINE",0,1);
    }
  else
    {
   current_object=newobject("POLY", "USELAYERCOLOR","NONE","SOLID_LINE",0,1);
    }
  addpoint(0,0,"LINE");
  addpoint(1,0,"LINE");
  addpoint(1,1,"LINE");
  addpoint(0,1,"LINE");
  name_object(current_object,"trio_OBJ#1");
  symbols[0]=current_object;

  if (is_function("version") == 1)
    {
   current_object=newobject("POLY", 16777216,"NONE","SOLID_LINE",0,1);
    }
  else
    {
   current_object=newobject("POLY", "USELAYERCOLOR","NONE","SOLID_LINE",0,1);
    }
  addpoint(2,0,"XARC_START");
  addpoint(3,0,"XARC_CORNER");
  addpoint(3,1,"OPEN");
  name_object(current_object,"trio_OBJ#2");
  symbols[1]=current_object;

  if (is_function("version") == 1)
    {
   current_object=newobject("POLY", 16777216,"NONE","SOLID_LINE",0,1);
    }
  else
    {
   current_object=newobject("POLY", "USELAYERCOLOR","NONE","SOLID_LINE",0,1);
    }
  addpoint(4,0,"LINE");
  addpoint(5,1,"OPEN");
  name_object(current_object,"trio_OBJ#3");
  symbols[2]=current_object;

  current_selection=newselection("OBJECT");
  select(current_selection,symbols[2]);
  select(current_selection,symbols[1]);
  select(current_selection,symbols[0]);
  symbol(current_selection,"trio",0,0);
  erase(current_selection);
}

main()
{
  LoadSymbol1();
  if (!block_loaded("trio"))
    LoadSymbol1();
  if (is_function("version") == 1)
    {
   current_object=newobject("SYMBOL","trio",0,1,1,16777216,"NONE","SOLID_LINE",0);
    }
  else
    {
   current_object=newobject("SYMBOL","trio",0,1,1,"USELAYERCOLOR","NONE","SOLID_LINE",0);
    }
  addpoint(10,10,"LINE");

  if (is_function("version") == 1)
    {
    set_layer(0,"ON","Layer0",16777216);
    set_layer(1,"ON","Layer1",49152);
    set_layer(2,"ON","Layer2",12632064);
    set_layer(3,"ON","Layer3",192);
    set_layer(4,"ON","Layer4",12583104);
    set_layer(5,"ON","Layer5",32896);
    set_layer(6,"ON","Layer6",12632256);
    set_layer(7,"ON","Layer7",8421504);
    set_layer(8,"ON","Layer8",16711680);
    set_layer(9,"ON","Layer9",65280);
    set_layer(10,"ON","Layer10",16776960);
    set_layer(11,"ON","Layer11",255);
    set_layer(12,"ON","Layer12",16711935);
    set_layer(13,"ON","Layer13",65535);
    set_layer(14,"ON","Layer14",16777215);
    set_layer(15,"ON","Layer15",12582912);
    set_layer(16,"ON","Layer16",49152);
    set_layer(17,"ON","Layer17",12632064);
    set_layer(18,"ON","Layer18",192);
    set_layer(19,"ON","Layer19",12583104);
    set_layer(20,"ON","Layer20",32896);
    set_layer(21,"ON","Layer21",12632256);
    set_layer(22,"ON","Layer22",8421504);
    set_layer(23,"ON","Layer23",16711680);
   color(16777216);
    }
  else
    {
    set_layer(0,"ON","Layer0","USELAYERCOLOR");
    set_layer(1,"ON","Layer1","GREEN");
    set_layer(2,"ON","Layer2","CYAN");
    set_layer(3,"ON","Layer3","RED");
    set_layer(4,"ON","Layer4","MAGENTA");
    set_layer(5,"ON","Layer5","BROWN");
    set_layer(6,"ON","Layer6","LIGHTGRAY");
    set_layer(7,"ON","Layer7","DARKGRAY");
    set_layer(8,"ON","Layer8","LIGHTBLUE");
    set_layer(9,"ON","Layer9","LIGHTGREEN");
    set_layer(10,"ON","Layer10","LIGHTCYAN");
    set_layer(11,"ON","Layer11","LIGHTRED");
    set_layer(12,"ON","Layer12","LIGHTMAGENTA");
    set_layer(13,"ON","Layer13","YELLOW");
    set_layer(14,"ON","Layer14","WHITE");
    set_layer(15,"ON","Layer15","BLUE");
    set_layer(16,"ON","Layer16","GREEN");
    set_layer(17,"ON","Layer17","CYAN");
    set_layer(18,"ON","Layer18","RED");
    set_layer(19,"ON","Layer19","MAGENTA");
    set_layer(20,"ON","Layer20","BROWN");
    set_layer(21,"ON","Layer21","LIGHTGRAY");
    set_layer(22,"ON","Layer22","DARKGRAY");
    set_layer(23,"ON","Layer23","LIGHTBLUE");
   color("USELAYERCOLOR");
    }

  pattern("NONE");
	 line("SOLID_LINE");
  grid("OFF");
  origin(0,0);
  scale(1);
  marker_area("OFF");
  marker_origin(0,0);
  marker_width(36);
  marker_fabric("Fabric name");
  marker_style("Style name");
  marker_notes(0, " ");
  marker_notes(1, " ");
  marker_notes(2, " ");
}
