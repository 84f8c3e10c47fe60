<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="decor_tall" tilewidth="16" tileheight="32" tilecount="4" columns="2">
 <image source="decor_tall.png" width="32" height="64"/>
</tileset>
