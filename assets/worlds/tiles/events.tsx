<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="events" tilewidth="16" tileheight="16" tilecount="2" columns="8">
 <image source="events.png" width="128" height="16"/>
 <tile id="0">
  <properties>
   <property name="core" value="start"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="core" value="start2"/>
  </properties>
 </tile>
</tileset>
